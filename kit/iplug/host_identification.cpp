/*
 * Maps a host's reported name to an EHost value and back through one table. LookUpHost lowers the
 * name and takes the first entry whose search name occurs anywhere in it, so table order decides
 * between overlapping names. HostSearchName reads the same table the other way.
 */
#include "kit/iplug/host_identification.h"

#include <cctype>
#include <string>

namespace iplug {
namespace {

struct HostName {
  EHost host;
  const char* searchName;
};

// Longer names before the names they contain.
constexpr HostName kHostNames[] = {
    {kHostWaveLabElements, "wavelab elements"},
    {kHostWaveLab, "wavelab"},
    {kHostReaper, "reaper"},
    {kHostProTools, "protools"},
    {kHostCubase, "cubase"},
    {kHostNuendo, "nuendo"},
    {kHostSonar, "cakewalk"},
    {kHostVegas, "vegas"},
    {kHostFL, "fruity"},
    {kHostSamplitude, "samplitude"},
    {kHostAbletonLive, "live"},
    {kHostStudioOne, "studio one"},
    {kHostBitwig, "bitwig studio"},
    {kHostArdour, "ardour"},
    {kHostRenoise, "renoise"},
    {kHostTracktion, "tracktion"},
    {kHostLogic, "logic"},
    {kHostGarageBand, "garageband"},
    {kHostAudition, "audition"},
    {kHostBlueCat, "blue cat"},
};

std::string Lowered(const char* text) {
  std::string out;
  // tolower is undefined for negative values other than EOF, which bytes above 127 would give
  // where char is signed; hence the cast.
  for (const char* p = text; *p; ++p) out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(*p))));
  return out;
}

}  // namespace

EHost LookUpHost(const char* hostName) {
  if (!hostName || !*hostName) return kHostUnknown;
  const std::string name = Lowered(hostName);
  for (const HostName& entry : kHostNames) {
    if (name.find(entry.searchName) != std::string::npos) return entry.host;
  }
  return kHostUnknown;
}

const char* HostSearchName(EHost host) {
  for (const HostName& entry : kHostNames) {
    if (entry.host == host) return entry.searchName;
  }
  // kHostUninit and kHostUnknown have no table entry and end here.
  return "";
}

}  // namespace iplug
