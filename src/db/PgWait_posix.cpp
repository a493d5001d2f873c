// The wait for the server on Linux: poll on the connection's socket.
#include <poll.h>

#include <cerrno>
#include <cstring>

#include "db/PgInternal.h"

int pgdb::WaitSocket(int socket, bool forWrite, int ms, std::string& error) {
  pollfd fd{socket, static_cast<short>(POLLIN | (forWrite ? POLLOUT : 0)), 0};
  const int n = ::poll(&fd, 1, ms);
  // A signal ends the wait early: answered as nothing yet, so that the caller waits again
  // for what is left of its own limit.
  if (n < 0 && errno == EINTR) return 0;
  if (n < 0) {
    error = std::strerror(errno);
    return -1;
  }
  if (n == 0) return 0;
  return (fd.revents & (POLLIN | POLLERR | POLLHUP | POLLNVAL)) != 0 ? 1 : 2;
}

bool pgdb::SocketQuiet(int socket) {
  pollfd fd{socket, POLLIN, 0};
  return ::poll(&fd, 1, 0) == 0;
}
