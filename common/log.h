#pragma once

namespace vaun::client {

// Diagnostics from code that must not depend on the windowing library (rules,
// model, server). The client routes them into SDL's log; other programs and tests
// get standard error unless they install their own sink.
using LogSink = void (*)(const char* line);

void set_log_sink(LogSink sink);

#if defined(__MINGW32__)
// MinGW's C++ runtime formats as C99 does (%zu included), not as the system's printf.
__attribute__((format(gnu_printf, 1, 2)))
#elif defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
void log_line(const char* format, ...);

}  // namespace vaun::client
