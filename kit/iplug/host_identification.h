#pragma once

namespace iplug {

// Hosts the kit tells apart by name.
enum EHost {
  kHostUninit = -1,
  kHostUnknown = 0,
  kHostReaper,
  kHostProTools,
  kHostCubase,
  kHostNuendo,
  kHostSonar,
  kHostVegas,
  kHostFL,
  kHostSamplitude,
  kHostAbletonLive,
  kHostStudioOne,
  kHostWaveLab,
  kHostWaveLabElements,
  kHostBitwig,
  kHostArdour,
  kHostRenoise,
  kHostTracktion,
  kHostLogic,
  kHostGarageBand,
  kHostAudition,
  kHostBlueCat,
};

// Identifies a host from the name it reports (case-insensitive; the more
// specific names win, so "WaveLab Elements" is not "WaveLab").
EHost LookUpHost(const char* hostName);

// Lower-case search name of a host, or "" for none.
const char* HostSearchName(EHost host);

}  // namespace iplug
