#pragma once

#include <string>
#include <sys/types.h>

namespace test_host {

// A private Xvfb server for one test process. Start picks a free display
// number (the server reports the one it took) and points DISPLAY at it.
class XvfbServer {
 public:
  XvfbServer() = default;
  ~XvfbServer() { Stop(); }
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  // Whether an Xvfb program is on PATH.
  static bool Installed();
  // False with a reason in Error() when the server did not come up.
  bool Start();
  void Stop();

  const std::string& DisplayName() const { return mDisplay; }
  const std::string& Error() const { return mError; }

 private:
  pid_t mPid = -1;
  std::string mDisplay;
  std::string mError;
};

}  // namespace test_host
