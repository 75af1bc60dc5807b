// Stands in for the local server in the server-process tests.
//   server_process_helper REPORT [words...]
// Writes REPORT (atomically): its pid, its working folder, then each word on a line;
// for a word "--check-fd=N" also "fd N open" or "fd N closed". Then waits to be
// ended, at most a minute. "--ignore-term" makes it ignore SIGTERM.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string report = argv[1];
  std::string checks;  // before the report file takes a descriptor of its own
  for (int i = 2; i < argc; ++i) {
    const std::string word = argv[i];
    if (word == "--ignore-term") signal(SIGTERM, SIG_IGN);
    if (word.rfind("--check-fd=", 0) == 0) {
      const int fd = std::atoi(word.c_str() + 11);
      checks += "fd " + std::to_string(fd) + (fcntl(fd, F_GETFD) >= 0 ? " open" : " closed") + "\n";
    }
  }
  {
    std::ofstream out(report + ".tmp");
    out << getpid() << '\n' << std::filesystem::current_path().string() << '\n';
    for (int i = 1; i < argc; ++i) out << argv[i] << '\n';
    out << checks;
  }
  std::rename((report + ".tmp").c_str(), report.c_str());
  for (int i = 0; i < 600; ++i) usleep(100 * 1000);
  return 0;
}
