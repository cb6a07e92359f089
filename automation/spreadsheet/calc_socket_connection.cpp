/*
 * Carries the UNO bridge's bytes over an already connected socket descriptor, which the object
 * owns and closes when destroyed. read and write loop until the whole count has moved and retry
 * after EINTR. A failed system call marks the connection broken and throws an IOException, while a
 * peer that closes makes read return short. Cut lets another thread shut the socket down so that a
 * pending recv ends with zero bytes.
 */
#include "automation/spreadsheet/calc_socket_connection.h"

#include <com/sun/star/io/IOException.hpp>

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

SocketConnection::SocketConnection(int fd, const rtl::OUString& description) : fd_(fd), description_(description) {}

SocketConnection::~SocketConnection() { close(); }

void SocketConnection::Cut() {
  std::lock_guard lock(mutex_);
  if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
}

bool SocketConnection::Broken() const {
  std::lock_guard lock(mutex_);
  return broken_;
}

void SocketConnection::Fail(const char* what) {
  {
    std::lock_guard lock(mutex_);
    broken_ = true;
  }
  throw css::io::IOException(rtl::OUString::createFromAscii(what), static_cast<cppu::OWeakObject*>(this));
}

// The bridge's reader asks for exact counts: fewer bytes mean the stream ended.
sal_Int32 SocketConnection::read(css::uno::Sequence<sal_Int8>& bytes, sal_Int32 count) {
  // A negative count is treated as zero, so the sequence is emptied and 0 is returned without
  // touching the socket.
  if (count < 0) count = 0;
  bytes.realloc(count);
  sal_Int32 done = 0;
  while (done < count) {
    const ssize_t n = ::recv(fd_, bytes.getArray() + done, std::size_t(count - done), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail("reading from the office failed");
    if (n == 0) {
      // Shrinks the sequence to what actually arrived, e.g. 4 of 12 bytes asked for gives length
      // 4.
      bytes.realloc(done);
      std::lock_guard lock(mutex_);
      broken_ = true;
      return done;
    }
    done += sal_Int32(n);
  }
  return done;
}

void SocketConnection::write(const css::uno::Sequence<sal_Int8>& bytes) {
  sal_Int32 done = 0;
  while (done < bytes.getLength()) {
    // MSG_NOSIGNAL: a vanished office is an error here, not a SIGPIPE for the whole program.
    const ssize_t n = ::send(fd_, bytes.getConstArray() + done, std::size_t(bytes.getLength() - done), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    // A zero return also counts as failure, so the loop cannot spin without progress.
    if (n <= 0) Fail("writing to the office failed");
    done += sal_Int32(n);
  }
}

void SocketConnection::close() {
  std::lock_guard lock(mutex_);
  // Repeated close, including the destructor's, stops here once fd_ is -1.
  if (fd_ < 0) return;
  ::shutdown(fd_, SHUT_RDWR);
  ::close(fd_);
  fd_ = -1;
  broken_ = true;
}
