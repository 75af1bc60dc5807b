#include "common/log.h"

#include "common/text.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace vaun::client {

namespace {

void to_stderr(const char* line) { std::fprintf(stderr, "%s\n", line); }

std::atomic<LogSink> g_sink{to_stderr};

}  // namespace

void set_log_sink(LogSink sink) { g_sink.store(sink ? sink : to_stderr); }

void log_line(const char* format, ...) {
  char line[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  // Lines carry outside text (a server's message type, a file's name) and may end
  // up in a file or a terminal: one line each, and no escape sequence of anyone's.
  g_sink.load()(plain_line(line).c_str());
}

}  // namespace vaun::client
