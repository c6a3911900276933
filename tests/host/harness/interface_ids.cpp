// Interface identifiers of the VST3 interfaces the host uses.
#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstchannelcontextinfo.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivsthostapplication.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "pluginterfaces/vst/ivstunits.h"

namespace Steinberg {
// Each line defines the static `iid` member that the interface header merely declares.
// HostObject::queryInterface compares against Interface::iid, so a missing definition fails at
// link time, and a second one elsewhere in the program would clash.
DEF_CLASS_IID(IPlugView)
DEF_CLASS_IID(IPlugFrame)
DEF_CLASS_IID(IPlugViewContentScaleSupport)
#if SMTG_OS_LINUX
namespace Linux {
// These interfaces are declared for Linux alone, hence the same platform condition here.
DEF_CLASS_IID(IEventHandler)
DEF_CLASS_IID(ITimerHandler)
DEF_CLASS_IID(IRunLoop)
}  // namespace Linux
#endif
namespace Vst {
// The definitions have to sit in the namespace that declares the interface, because the macro
// takes the unqualified name.
DEF_CLASS_IID(IComponent)
DEF_CLASS_IID(IAudioProcessor)
DEF_CLASS_IID(IEditController)
DEF_CLASS_IID(IEditController2)
DEF_CLASS_IID(IComponentHandler)
DEF_CLASS_IID(IMidiMapping)
DEF_CLASS_IID(IHostApplication)
DEF_CLASS_IID(IParamValueQueue)
DEF_CLASS_IID(IParameterChanges)
DEF_CLASS_IID(IConnectionPoint)
DEF_CLASS_IID(IUnitInfo)
DEF_CLASS_IID(IProcessContextRequirements)
namespace ChannelContext {
DEF_CLASS_IID(IInfoListener)
}
}  // namespace Vst
}  // namespace Steinberg
