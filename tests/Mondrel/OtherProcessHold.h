#pragma once
// Another editor holding a file: a child process that opens the file and
// locks it whole until the object goes (the child is killed then). Make it
// before any thread starts (the child only opens, locks and waits).

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

class OtherProcessHold {
 public:
  explicit OtherProcessHold(const char* path) {
    int ready[2];
    if (pipe(ready) != 0) return;
    m_child = fork();
    if (m_child == 0) {
      const int fd = open(path, O_RDWR);
      struct flock lock = {};
      lock.l_type = F_WRLCK;
      lock.l_whence = SEEK_SET;
      const char answer = fd >= 0 && fcntl(fd, F_OFD_SETLK, &lock) == 0 ? '1' : '0';
      (void)!write(ready[1], &answer, 1);
      pause();
      _exit(0);
    }
    char answer = 0;
    m_holding = m_child > 0 && read(ready[0], &answer, 1) == 1 && answer == '1';
    close(ready[0]);
    close(ready[1]);
  }
  ~OtherProcessHold() { Release(); }
  OtherProcessHold(const OtherProcessHold&) = delete;
  OtherProcessHold& operator=(const OtherProcessHold&) = delete;

  // True once the child holds the file locked.
  bool IsHolding() const { return m_holding; }
  // Ends the child: the file is free again.
  void Release() {
    if (m_child > 0) {
      kill(m_child, SIGKILL);
      waitpid(m_child, nullptr, 0);
    }
    m_child = -1;
    m_holding = false;
  }

 private:
  pid_t m_child = -1;
  bool m_holding = false;
};
