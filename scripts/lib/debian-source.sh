# Fetches Debian source packages through a private apt configuration, so the
# system's own sources are never touched; apt checks the signed indexes and the
# checksums. Sourced by the set-up scripts; logs through their `log`.

# The Debian mirror the system already uses; no host name lives in this repo.
debian_mirror() {
  local uri=""
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    uri=$(awk '/^URIs:/ && $2 !~ /security/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources)
  fi
  if [ -z "$uri" ] && [ -f /etc/apt/sources.list ]; then
    uri=$(awk '$1=="deb" && $0 !~ /security/ {for(i=2;i<=NF;i++) if ($i ~ /:\/\//) {print $i; exit}}' /etc/apt/sources.list)
  fi
  [ -n "$uri" ] || { log "no Debian mirror found in the apt sources"; exit 1; }
  echo "$uri"
}

# fetch_sources <suite> <work folder> <source package...>
# Downloads and unpacks the packages into <work folder>/src/<name>-<version>.
fetch_sources() {
  local suite=$1 work=$2; shift 2
  local mirror; mirror=$(debian_mirror)
  mkdir -p "$work/lists/partial" "$work/cache/archives/partial" "$work/src"
  echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror $suite main" > "$work/sources.list"
  local aptopts=(-o "Dir::Etc::sourcelist=$work/sources.list" -o "Dir::Etc::sourceparts=-"
                 -o "Dir::State::Lists=$work/lists" -o "Dir::Cache=$work/cache"
                 -o "APT::Sandbox::User=root" -o "Debug::NoLocking=1")
  log "fetching source packages from $suite: $*"
  apt-get "${aptopts[@]}" update -qq >&2
  (cd "$work/src" && apt-get "${aptopts[@]}" source --download-only "$@" >&2)
  local dsc
  for dsc in "$work"/src/*.dsc; do
    [ -d "${dsc%.dsc}.unpacked" ] && continue
    (cd "$work/src" && dpkg-source --no-check -x "$(basename "$dsc")" >&2)
    touch "${dsc%.dsc}.unpacked"
  done
}

# source_dir <work folder> <source package>: the unpacked tree of that package.
source_dir() {
  find "$2/src" -maxdepth 1 -type d -name "$1-[0-9]*" | head -n1 | grep . \
    || { log "source package $1 did not unpack"; exit 1; }
}
