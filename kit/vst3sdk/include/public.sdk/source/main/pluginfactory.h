#pragma once
// The module's plug-in factory: a table of registered classes, each with its
// create function, answered through IPluginFactory, IPluginFactory2 and
// IPluginFactory3.

#include "pluginterfaces/base/ipluginbase.h"

#include <vector>

namespace Steinberg {

class CPluginFactory : public IPluginFactory3 {
 public:
  using CreateFunction = FUnknown* (*)(void* context);

  // Starts with one reference, held by the caller.
  explicit CPluginFactory(const PFactoryInfo& info);
  virtual ~CPluginFactory();

  // Each copies the record (and derives the other string form) and answers
  // false when the record or the create function is missing, the class id is
  // already registered, or the table cannot grow.
  bool registerClass(const PClassInfo* info, CreateFunction createFunc, void* context = nullptr);
  bool registerClass(const PClassInfo2* info, CreateFunction createFunc, void* context = nullptr);
  bool registerClass(const PClassInfoW* info, CreateFunction createFunc, void* context = nullptr);

  bool isRegistered(const FUID& cid) const;
  void removeAllClasses();

  //---from IPluginFactory
  tresult PLUGIN_API getFactoryInfo(PFactoryInfo* info) SMTG_OVERRIDE;
  int32 PLUGIN_API countClasses() SMTG_OVERRIDE;
  tresult PLUGIN_API getClassInfo(int32 index, PClassInfo* info) SMTG_OVERRIDE;
  tresult PLUGIN_API createInstance(FIDString cid, FIDString iid, void** obj) SMTG_OVERRIDE;

  //---from IPluginFactory2
  tresult PLUGIN_API getClassInfo2(int32 index, PClassInfo2* info) SMTG_OVERRIDE;

  //---from IPluginFactory3
  tresult PLUGIN_API getClassInfoUnicode(int32 index, PClassInfoW* info) SMTG_OVERRIDE;
  tresult PLUGIN_API setHostContext(FUnknown* context) SMTG_OVERRIDE;

  //---from FUnknown
  tresult PLUGIN_API queryInterface(const TUID iid, void** obj) SMTG_OVERRIDE;
  uint32 PLUGIN_API addRef() SMTG_OVERRIDE;
  uint32 PLUGIN_API release() SMTG_OVERRIDE;

 private:
  struct ClassEntry {
    PClassInfo2 info8;
    PClassInfoW info16;
    CreateFunction createFunc = nullptr;
    void* context = nullptr;
  };

  bool addEntry(ClassEntry&& entry);
  const ClassEntry* entryAt(int32 index) const;

  int32 refCount;
  PFactoryInfo factoryInfo;
  std::vector<ClassEntry> classes;
};

}  // namespace Steinberg

// The module's one factory: null until the module builds it; the factory
// clears it when it is destroyed.
extern Steinberg::CPluginFactory* gPluginFactory;
