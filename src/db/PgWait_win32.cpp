// The wait for the server on Windows: WSAPoll on the connection's socket (libpq started
// the socket library when it connected).
#include "db/PgInternal.h"

#define WIN32_LEAN_AND_MEAN
#include <winsock2.h>

int pgdb::WaitSocket(int socket, bool forWrite, int ms, std::string& error) {
  WSAPOLLFD fd{};
  fd.fd = static_cast<SOCKET>(socket);
  fd.events = static_cast<SHORT>(POLLRDNORM | (forWrite ? POLLWRNORM : 0));
  const int n = ::WSAPoll(&fd, 1, ms);
  if (n == SOCKET_ERROR) {
    error = "Waiting for the database server failed (socket error " + std::to_string(::WSAGetLastError()) + ")";
    return -1;
  }
  if (n == 0) return 0;
  return (fd.revents & (POLLRDNORM | POLLERR | POLLHUP | POLLNVAL)) != 0 ? 1 : 2;
}

bool pgdb::SocketQuiet(int socket) {
  WSAPOLLFD fd{};
  fd.fd = static_cast<SOCKET>(socket);
  fd.events = POLLRDNORM;
  return ::WSAPoll(&fd, 1, 0) == 0;
}
