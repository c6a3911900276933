// What a host asks a single-component effect before it processes: its
// interfaces, the process-context fields it needs and its units.
#include "tests/host/support/loaded_plugin.h"
#include "tests/support/interface_table.h"

#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/vst/ivstchannelcontextinfo.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/ivstmidicontrollers.h"
#include "pluginterfaces/vst/ivstunits.h"

#include <gtest/gtest.h>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace host_test;

namespace {

// Asks a plug-in object for its side interfaces as a host would and checks the answers. Each test
// starts from the component of a new instance and reaches the other interfaces through this
// helper. It returns null when the query fails or yields no pointer. Otherwise owned takes over
// the reference that queryInterface has already added, so the count is right without a further
// addRef and the interface is released with the smart pointer.
template <class Interface>
IPtr<Interface> query(FUnknown* object) {
  void* obj = nullptr;
  if (object->queryInterface(Interface::iid, &obj) != kResultOk || !obj) return nullptr;
  return owned(static_cast<Interface*>(obj));
}

TEST(HostQueries, EveryInterfaceAHostAsksForLeadsToTheOneObject) {
  auto instance = newInstance();
  ASSERT_NE(instance, nullptr);
  FUnknown* component = instance->component();
  interface_table::ExpectAnswers(component,
                                 interface_table::SingleComponentInterfaces({
                                     {"IMidiMapping", IMidiMapping::iid, true},
                                     {"ChannelContext::IInfoListener", ChannelContext::IInfoListener::iid, true},
                                 }),
                                 [&](const interface_table::Entry& e, FUnknown* unknown) {
                                   // Going from the answered interface back to IComponent must end
                                   // at the pointer the test began with. A controller living in an
                                   // object of its own would fail here.
                                   IPtr<IComponent> back = query<IComponent>(unknown);
                                   EXPECT_EQ(back.get(), component) << e.name;
                                 });
}

TEST(HostQueries, ProcessContextRequirementsAskForNothingTheEffectDoesNotRead) {
  auto instance = newInstance();
  ASSERT_NE(instance, nullptr);
  IPtr<IProcessContextRequirements> requirements = query<IProcessContextRequirements>(instance->component());
  ASSERT_NE(requirements, nullptr);
  // The sound depends on the samples, the parameters and the set-up's sample
  // rate only: no tempo, transport, time or musical position.
  const uint32 flags = requirements->getProcessContextRequirements();
  // The check for zero further down covers these two flags as well; they are tested singly so that
  // a failure names the one that was raised.
  EXPECT_EQ(flags & IProcessContextRequirements::kNeedTempo, 0u);
  EXPECT_EQ(flags & IProcessContextRequirements::kNeedTransportState, 0u);
  EXPECT_EQ(flags, 0u);
  // Asked again (after activation), the answer does not change.
  ProcessConfig config;
  ASSERT_EQ(instance->prepare(config), kResultOk);
  // Uses the pointer obtained before the set-up, so the interface must also stay valid across
  // activation.
  EXPECT_EQ(requirements->getProcessContextRequirements(), flags);
}

TEST(HostQueries, TheRootUnitHoldsEveryParameterAndNoPrograms) {
  auto instance = newInstance();
  ASSERT_NE(instance, nullptr);
  IPtr<IUnitInfo> units = query<IUnitInfo>(instance->component());
  ASSERT_NE(units, nullptr);
  ASSERT_EQ(units->getUnitCount(), 1);
  UnitInfo root{};
  // The parent and program list constants are -1 while the struct starts zeroed, so the checks
  // below fail if the call succeeds without filling it in.
  ASSERT_EQ(units->getUnitInfo(0, root), kResultTrue);
  EXPECT_EQ(root.id, kRootUnitId);
  EXPECT_EQ(root.parentUnitId, kNoParentUnitId);
  EXPECT_EQ(root.programListId, kNoProgramListId);
  UnitInfo other{};
  // Index 1 is one past the only unit. Any result other than kResultTrue will do.
  EXPECT_NE(units->getUnitInfo(1, other), kResultTrue);
  EXPECT_EQ(units->getProgramListCount(), 0);
  EXPECT_EQ(units->getSelectedUnit(), kRootUnitId);

  IEditController* controller = instance->controller();
  ASSERT_NE(controller, nullptr);
  // Without this the loop would pass on a controller that has no parameters, having checked
  // nothing.
  ASSERT_GT(controller->getParameterCount(), 0);
  for (int32 i = 0; i < controller->getParameterCount(); ++i) {
    ParameterInfo info{};
    // The ASSERT ends the test at the first parameter that can't be read, whereas a wrong unit is
    // reported for each parameter in turn.
    ASSERT_EQ(controller->getParameterInfo(i, info), kResultOk);
    EXPECT_EQ(info.unitId, kRootUnitId) << "parameter " << info.id;
  }
}

}  // namespace
