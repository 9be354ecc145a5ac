// A child process for the tests where harm comes from two processes: it
// runs a body of the test and exits with its answer, with a pipe each way
// for the two sides to signal each other.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <stdexcept>

namespace oquz::testing {

// A child process running BODY with a pipe each way; BODY's answer is the
// child's exit status. The child never returns into the test runner.
class Child {
 public:
  explicit Child(const std::function<bool(Child&)>& body) {
    if (::pipe(to_parent_) != 0 || ::pipe(to_child_) != 0) throw std::runtime_error("pipe failed");
    pid_ = ::fork();
    // Each side keeps only its own ends, so that a child that ends early
    // shows as the end of its pipe rather than keeping its parent waiting.
    if (pid_ == 0) {
      close_end(to_parent_[0]);
      close_end(to_child_[1]);
      bool ok = false;
      try {
        ok = body(*this);
      } catch (...) {
      }
      ::_exit(ok ? 0 : 1);
    }
    close_end(to_parent_[1]);
    close_end(to_child_[0]);
  }
  ~Child() {
    if (pid_ > 0 && !reaped_) {
      ::kill(pid_, SIGKILL);
      wait();
    }
    for (int* fd : {&to_parent_[0], &to_parent_[1], &to_child_[0], &to_child_[1]}) close_end(*fd);
  }

  // Signals between the two sides, one byte each.
  void tell_parent() { (void)!::write(to_parent_[1], "x", 1); }
  void wait_for_parent() {
    char c;
    (void)!::read(to_child_[0], &c, 1);
  }
  bool wait_for_child() {
    char c;
    return ::read(to_parent_[0], &c, 1) == 1;
  }
  void tell_child() { (void)!::write(to_child_[1], "x", 1); }

  void kill() { ::kill(pid_, SIGKILL); }
  // The child's exit status, or -1 when it was killed.
  int wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    reaped_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  static void close_end(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }

  pid_t pid_ = -1;
  bool reaped_ = false;
  int to_parent_[2] = {-1, -1};
  int to_child_[2] = {-1, -1};
};

}  // namespace oquz::testing
