# shellcheck shell=bash
# Sourced by the scripts that start Ardour: a fresh configuration for one run
# and the bundle scanned into it.

# ardour_home WORK [OPTIONS [ELEMENTS]]: HOME below WORK with a configuration
# that shows the Dummy backend and has WORK/vst3 as the only VST3 path, with
# further <Option> lines and further elements (XML). Sets HOME and the XDG
# folders; Ardour's configuration folder is $XDG_CONFIG_HOME/ardour7.
ardour_home() {
  local work=$1 options=${2:-} elements=${3:-} config
  export HOME=$work/home
  export XDG_CONFIG_HOME=$HOME/.config XDG_CACHE_HOME=$HOME/.cache XDG_DATA_HOME=$HOME/.local/share
  config=$XDG_CONFIG_HOME/ardour7
  mkdir -p "$config" "$work/vst3"
  cat >"$config/config" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config>
    <Option name="hide-dummy-backend" value="0"/>
    <Option name="plugin-path-vst3" value="$work/vst3"/>
$options
  </Config>
$elements
</Ardour>
XML
}

# ardour_scan BUNDLE WORK: copies the bundle into WORK/vst3 and runs Ardour's
# VST3 scanner on it; fails (status 1) unless the scanner lists Velkor.
# The session reads only the scanner's cache, and trusts it only when the
# module is older than the cache file in whole seconds: the copy is
# back-dated.
ardour_scan() {
  local bundle=$1 work=$2 name scan scan_status=0
  name=$(basename "$bundle")
  cp -r "$bundle" "$work/vst3/$name"
  find "$work/vst3/$name" -exec touch -d '-2 minutes' {} +
  scan=$(LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner -v "$work/vst3/$name" 2>&1) ||
    scan_status=$?
  if [ $scan_status -ne 0 ] || ! grep -q "Found Plugin: Velkor" <<<"$scan"; then
    echo "$scan"
    echo "ardour: the VST3 scanner exited with status $scan_status and does not list Velkor" >&2
    exit 1
  fi
}
