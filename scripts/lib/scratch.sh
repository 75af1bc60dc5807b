# Sourced by the measuring scripts: a scratch folder for the run, and a server
# started later (its pid in server_pid) that is stopped, with the folder removed,
# however the script ends.
scratch=$(mktemp -d)
server_pid=
cleanup() {
  [[ -n $server_pid ]] && kill "$server_pid" 2> /dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
