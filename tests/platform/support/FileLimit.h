// Runs a save in a child process whose files cannot grow past a limit
// (SIGXFSZ ignored, so a write past it fails with EFBIG), the way a full
// disk or a file-size quota makes a save fail part-way.
#pragma once
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <functional>

// The exit code of the child: Body's result; 98 when Body raised, -1 when
// the child did not exit normally.
inline int RunUnderFileLimit(rlim_t Limit, const std::function<int()>& Body) {
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit r{Limit, Limit};
    setrlimit(RLIMIT_FSIZE, &r);
    alarm(60);  // a save that hangs ends the child
    int rc = 98;
    try {
      rc = Body();
    } catch (...) {
    }
    _exit(rc);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
