// The UNO connection over the socket that OpenCalcSocket opened (its peer checked), in place of
// the office's own pipe connector, which connects to whatever listens on the path. It can also
// be cut from another thread (the call watch): the bridge's reader then meets the end of the
// stream and disposes of the bridge, so that a call waiting for an answer returns at once.
#pragma once

#include <com/sun/star/connection/XConnection.hpp>
#include <cppuhelper/implbase1.hxx>
#include <mutex>

class SocketConnection : public cppu::WeakImplHelper1<css::connection::XConnection> {
 public:
  SocketConnection(int fd, const rtl::OUString& description);
  ~SocketConnection() override;

  // Shuts the socket down in both directions; safe from any thread, and after close.
  void Cut();
  // The stream ended or failed: the office went away, or the connection was cut.
  bool Broken() const;

  sal_Int32 SAL_CALL read(css::uno::Sequence<sal_Int8>& bytes, sal_Int32 count) override;
  void SAL_CALL write(const css::uno::Sequence<sal_Int8>& bytes) override;
  void SAL_CALL flush() override {}
  void SAL_CALL close() override;
  rtl::OUString SAL_CALL getDescription() override { return description_; }

 private:
  [[noreturn]] void Fail(const char* what);

  mutable std::mutex mutex_;  // guards fd_ against close while Cut uses it
  int fd_;
  bool broken_ = false;
  const rtl::OUString description_;
};
