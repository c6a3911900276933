/*
 * Checks how module entries and exits are counted, at two levels. The first tests drive a local
 * ModuleEntryState with counting hooks; the platform tests call the exported entry functions,
 * which work on the one state behind moduleEntryState() and reach the same hooks through
 * InitModule and DeinitModule. The hooks report through globals, so a test calls resetCounts
 * before it reads them. The shared state outlives a test, so the platform tests assert a count of
 * zero first and finish with their entries balanced.
 */
#include "kit/vst3sdk/include/vst3kit/module_entry.h"

#include "pluginterfaces/base/fplatform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

int initCalls = 0;
int deinitCalls = 0;
bool initSucceeds = true;
// The state whose handle the init hook looks at, and what it saw.
vst3kit::ModuleEntryState* watched = nullptr;
void* handleSeenByInit = nullptr;

bool countInit() {
  ++initCalls;
  // The handle is sampled inside the hook: once enter has returned, a test can no longer tell
  // whether it was stored before or after the hook ran.
  handleSeenByInit = watched ? watched->handle() : nullptr;
  return initSucceeds;
}

bool countDeinit() {
  ++deinitCalls;
  return true;
}

void resetCounts() {
  initCalls = 0;
  deinitCalls = 0;
  initSucceeds = true;
  watched = nullptr;
  handleSeenByInit = nullptr;
}

// Only the addresses matter, as two distinct non-null handles.
int handleA = 0;
int handleB = 0;

struct Step {
  char call;    // 'e' enter, 'x' exit
  bool answer;  // what the call answers
  int countAfter;
};

struct SequenceCase {
  const char* what;
  std::vector<Step> steps;
  // Both totals are compared with the globals of the same name after the last step.
  int initCalls;
  int deinitCalls;
};

TEST(ModuleEntryState, CountsEntriesAndExitsAsTheHostCallsThem) {
  // In "nested" the count goes 1, 2, 1, 0 and stays 0 on the surplus exit, so only the step from 0
  // to 1 may run the init hook and only the step from 1 to 0 the deinit hook.
  const SequenceCase cases[] = {
      {"one pair", {{'e', true, 1}, {'x', true, 0}}, 1, 1},
      {"exit first", {{'x', false, 0}}, 0, 0},
      {"nested", {{'e', true, 1}, {'e', true, 2}, {'x', true, 1}, {'x', true, 0}, {'x', false, 0}}, 1, 1},
      {"unbalanced exit, then a new pair",
       {{'e', true, 1}, {'x', true, 0}, {'x', false, 0}, {'e', true, 1}, {'x', true, 0}},
       2,
       2},
  };
  for (const SequenceCase& c : cases) {
    resetCounts();
    vst3kit::ModuleEntryState state;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const Step& s = c.steps[i];
      const bool answer = s.call == 'e' ? state.enter(&handleA, &countInit) : state.exit(&countDeinit);
      EXPECT_EQ(answer, s.answer) << c.what << ", step " << i;
      EXPECT_EQ(state.count(), s.countAfter) << c.what << ", step " << i;
    }
    EXPECT_EQ(initCalls, c.initCalls) << c.what;
    EXPECT_EQ(deinitCalls, c.deinitCalls) << c.what;
  }
}

TEST(ModuleEntryState, TheFirstEntryKeepsTheHandleUntilTheLastExit) {
  resetCounts();
  vst3kit::ModuleEntryState state;
  EXPECT_EQ(state.handle(), nullptr);
  ASSERT_TRUE(state.enter(&handleA, &countInit));
  // A nested entry succeeds, but its handle is ignored as long as the first entry is open.
  ASSERT_TRUE(state.enter(&handleB, &countInit));
  EXPECT_EQ(state.handle(), &handleA);
  ASSERT_TRUE(state.exit(&countDeinit));
  EXPECT_EQ(state.handle(), &handleA);
  ASSERT_TRUE(state.exit(&countDeinit));
  EXPECT_EQ(state.handle(), nullptr);
  ASSERT_TRUE(state.enter(&handleB, &countInit));
  EXPECT_EQ(state.handle(), &handleB);
}

TEST(ModuleEntryState, TheInitHookAlreadySeesTheKeptHandle) {
  resetCounts();
  vst3kit::ModuleEntryState state;
  watched = &state;
  ASSERT_TRUE(state.enter(&handleB, &countInit));
  EXPECT_EQ(handleSeenByInit, &handleB);
  watched = nullptr;
}

TEST(ModuleEntryState, AFailedInitialisationUndoesTheEntry) {
  resetCounts();
  vst3kit::ModuleEntryState state;
  initSucceeds = false;
  EXPECT_FALSE(state.enter(&handleA, &countInit));
  EXPECT_EQ(state.count(), 0);
  EXPECT_EQ(state.handle(), nullptr);
  // Nothing was initialised, so this exit must be refused without running the deinit hook.
  EXPECT_FALSE(state.exit(&countDeinit));
  EXPECT_EQ(deinitCalls, 0);

  initSucceeds = true;
  EXPECT_TRUE(state.enter(&handleA, &countInit));
  // Two, because countInit counts the failed attempt as well.
  EXPECT_EQ(initCalls, 2);
  EXPECT_EQ(state.count(), 1);
}

}  // namespace

// The hooks a module linking the entry points provides.
bool InitModule() { return countInit(); }

bool DeinitModule() { return countDeinit(); }

#if SMTG_OS_LINUX
extern "C" bool ModuleEntry(void*);
extern "C" bool ModuleExit();

namespace {

TEST(LinuxModuleEntry, KeepsTheHandleAndBalancesExits) {
  resetCounts();
  watched = &vst3kit::moduleEntryState();
  ASSERT_EQ(vst3kit::moduleEntryState().count(), 0);
  EXPECT_TRUE(ModuleEntry(&handleA));
  EXPECT_EQ(handleSeenByInit, &handleA);
  EXPECT_TRUE(ModuleEntry(&handleB));
  EXPECT_EQ(vst3kit::moduleHandle(), &handleA);
  EXPECT_EQ(initCalls, 1);
  EXPECT_FALSE(std::string(vst3kit::moduleLocation()).empty());

  EXPECT_TRUE(ModuleExit());
  // This exit only takes the count from 2 to 1, so the deinit hook has to wait for the next one.
  EXPECT_EQ(deinitCalls, 0);
  EXPECT_TRUE(ModuleExit());
  EXPECT_EQ(deinitCalls, 1);
  EXPECT_EQ(vst3kit::moduleHandle(), nullptr);
  EXPECT_FALSE(ModuleExit());
  EXPECT_EQ(deinitCalls, 1);
  watched = nullptr;
}

}  // namespace
#elif SMTG_OS_WINDOWS
extern "C" bool InitDll();
extern "C" bool ExitDll();

namespace {

TEST(WindowsModuleEntry, ExitDllCalledMoreOftenThanInitDllAnswersFalse) {
  resetCounts();
  watched = &vst3kit::moduleEntryState();
  ASSERT_EQ(vst3kit::moduleEntryState().count(), 0);
  EXPECT_TRUE(InitDll());
  EXPECT_TRUE(InitDll());
  EXPECT_EQ(initCalls, 1);
  EXPECT_TRUE(ExitDll());
  EXPECT_TRUE(ExitDll());
  EXPECT_EQ(deinitCalls, 1);
  EXPECT_FALSE(ExitDll());
  watched = nullptr;
}

}  // namespace
#endif
