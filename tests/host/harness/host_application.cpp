/*
 * Implements the host side that a plug-in calls back into, plus the text conversions used with it.
 * Edit and restart notifications just raise atomic counters, which a test can read while other
 * threads report.
 */
#include "tests/host/harness/host_application.h"

namespace vst3_host {

using namespace Steinberg;
using namespace Steinberg::Vst;

tresult PLUGIN_API HostApplication::getName(String128 name) {
  toString128(mName, name);
  return kResultOk;
}

// Offers no host-created objects; `obj` must be a valid pointer, as it is cleared unconditionally.
tresult PLUGIN_API HostApplication::createInstance(TUID, TUID, void** obj) {
  *obj = nullptr;
  return kResultFalse;
}

tresult PLUGIN_API ComponentHandler::beginEdit(ParamID) { return kResultOk; }

tresult PLUGIN_API ComponentHandler::performEdit(ParamID, ParamValue) {
  ++mEdits;
  return kResultOk;
}

tresult PLUGIN_API ComponentHandler::endEdit(ParamID) { return kResultOk; }

tresult PLUGIN_API ComponentHandler::restartComponent(int32) {
  ++mRestarts;
  return kResultOk;
}

std::string toUtf8(const TChar* text) {
  std::string out;
  for (; text && *text; ++text) {
    const auto c = static_cast<char32_t>(*text);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      // Two-byte form: 0xE9 gives 0xC3 from its top bits and 0xA9 from its low six.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

void toString128(const std::string& text, String128 out) {
  size_t i = 0;
  // Stops at 127 units so that the terminator still fits into the 128.
  for (; i < text.size() && i < 127; ++i) out[i] = static_cast<TChar>(static_cast<unsigned char>(text[i]));
  out[i] = 0;
}

}  // namespace vst3_host
