#include "kit/vst3sdk/include/public.sdk/source/main/pluginfactory.h"

#include "kit/vst3sdk/src/text_convert.h"

#include <cstring>
#include <new>

Steinberg::CPluginFactory* gPluginFactory = nullptr;

namespace Steinberg {

namespace {

namespace textconv = vst3kit::textconv;

PClassInfo2 toInfo2(const PClassInfo& info) {
  PClassInfo2 out;
  std::memcpy(out.cid, info.cid, sizeof(TUID));
  out.cardinality = info.cardinality;
  textconv::copy8(out.category, info.category, PClassInfo::kCategorySize);
  textconv::copy8(out.name, info.name, PClassInfo::kNameSize);
  return out;
}

PClassInfoW toInfoW(const PClassInfo2& info) {
  PClassInfoW out;
  std::memcpy(out.cid, info.cid, sizeof(TUID));
  out.cardinality = info.cardinality;
  textconv::copy8(out.category, info.category, PClassInfo::kCategorySize);
  textconv::utf8ToUtf16(out.name, info.name, PClassInfo::kNameSize);
  out.classFlags = info.classFlags;
  textconv::copy8(out.subCategories, info.subCategories, PClassInfoW::kSubCategoriesSize);
  textconv::utf8ToUtf16(out.vendor, info.vendor, PClassInfoW::kVendorSize);
  textconv::utf8ToUtf16(out.version, info.version, PClassInfoW::kVersionSize);
  textconv::utf8ToUtf16(out.sdkVersion, info.sdkVersion, PClassInfoW::kVersionSize);
  return out;
}

PClassInfo2 toInfo2(const PClassInfoW& info) {
  PClassInfo2 out;
  std::memcpy(out.cid, info.cid, sizeof(TUID));
  out.cardinality = info.cardinality;
  textconv::copy8(out.category, info.category, PClassInfo::kCategorySize);
  textconv::utf16ToUtf8(out.name, info.name, PClassInfo::kNameSize);
  out.classFlags = info.classFlags;
  textconv::copy8(out.subCategories, info.subCategories, PClassInfo2::kSubCategoriesSize);
  textconv::utf16ToUtf8(out.vendor, info.vendor, PClassInfo2::kVendorSize);
  textconv::utf16ToUtf8(out.version, info.version, PClassInfo2::kVersionSize);
  textconv::utf16ToUtf8(out.sdkVersion, info.sdkVersion, PClassInfo2::kVersionSize);
  return out;
}

}  // namespace

CPluginFactory::CPluginFactory(const PFactoryInfo& info) : refCount(1), factoryInfo(info) {}

CPluginFactory::~CPluginFactory() {
  if (gPluginFactory == this) gPluginFactory = nullptr;
}

bool CPluginFactory::addEntry(ClassEntry&& entry) {
  if (isRegistered(FUID::fromTUID(entry.info8.cid))) return false;
  try {
    classes.push_back(std::move(entry));
  } catch (...) {
    return false;
  }
  return true;
}

bool CPluginFactory::registerClass(const PClassInfo* info, CreateFunction createFunc, void* context) {
  if (!info || !createFunc) return false;
  ClassEntry entry;
  entry.info8 = toInfo2(*info);
  entry.info16 = toInfoW(entry.info8);
  entry.createFunc = createFunc;
  entry.context = context;
  return addEntry(std::move(entry));
}

bool CPluginFactory::registerClass(const PClassInfo2* info, CreateFunction createFunc, void* context) {
  if (!info || !createFunc) return false;
  ClassEntry entry;
  entry.info8 = *info;
  entry.info16 = toInfoW(*info);
  entry.createFunc = createFunc;
  entry.context = context;
  return addEntry(std::move(entry));
}

bool CPluginFactory::registerClass(const PClassInfoW* info, CreateFunction createFunc, void* context) {
  if (!info || !createFunc) return false;
  ClassEntry entry;
  entry.info8 = toInfo2(*info);
  entry.info16 = *info;
  entry.createFunc = createFunc;
  entry.context = context;
  return addEntry(std::move(entry));
}

bool CPluginFactory::isRegistered(const FUID& cid) const {
  for (const auto& entry : classes)
    if (std::memcmp(entry.info8.cid, cid.toTUID(), sizeof(TUID)) == 0) return true;
  return false;
}

void CPluginFactory::removeAllClasses() { classes.clear(); }

const CPluginFactory::ClassEntry* CPluginFactory::entryAt(int32 index) const {
  if (index < 0 || index >= static_cast<int32>(classes.size())) return nullptr;
  return &classes[static_cast<size_t>(index)];
}

tresult PLUGIN_API CPluginFactory::getFactoryInfo(PFactoryInfo* info) {
  if (!info) return kInvalidArgument;
  std::memcpy(info, &factoryInfo, sizeof(PFactoryInfo));
  return kResultOk;
}

int32 PLUGIN_API CPluginFactory::countClasses() { return static_cast<int32>(classes.size()); }

tresult PLUGIN_API CPluginFactory::getClassInfo(int32 index, PClassInfo* info) {
  if (!info) return kInvalidArgument;
  const ClassEntry* entry = entryAt(index);
  if (!entry) return kInvalidArgument;
  *info = PClassInfo();
  std::memcpy(info->cid, entry->info8.cid, sizeof(TUID));
  info->cardinality = entry->info8.cardinality;
  textconv::copy8(info->category, entry->info8.category, PClassInfo::kCategorySize);
  textconv::copy8(info->name, entry->info8.name, PClassInfo::kNameSize);
  return kResultOk;
}

tresult PLUGIN_API CPluginFactory::getClassInfo2(int32 index, PClassInfo2* info) {
  if (!info) return kInvalidArgument;
  const ClassEntry* entry = entryAt(index);
  if (!entry) return kInvalidArgument;
  std::memcpy(info, &entry->info8, sizeof(PClassInfo2));
  return kResultOk;
}

tresult PLUGIN_API CPluginFactory::getClassInfoUnicode(int32 index, PClassInfoW* info) {
  if (!info) return kInvalidArgument;
  const ClassEntry* entry = entryAt(index);
  if (!entry) return kInvalidArgument;
  std::memcpy(info, &entry->info16, sizeof(PClassInfoW));
  return kResultOk;
}

tresult PLUGIN_API CPluginFactory::createInstance(FIDString cid, FIDString iid, void** obj) {
  if (!obj) return kInvalidArgument;
  *obj = nullptr;
  if (!cid || !iid) return kInvalidArgument;

  for (const auto& entry : classes) {
    if (std::memcmp(entry.info8.cid, cid, sizeof(TUID)) != 0) continue;

    FUnknown* instance = nullptr;
    try {
      instance = entry.createFunc(entry.context);
    } catch (...) {
      instance = nullptr;
    }
    if (!instance) return kNoInterface;

    void* wanted = nullptr;
    tresult result = kNoInterface;
    try {
      result = instance->queryInterface(iid, &wanted);
    } catch (...) {
      result = kNoInterface;
      wanted = nullptr;
    }
    // The instance's first reference was ours; a successful query added the host's.
    instance->release();
    if (result == kResultOk && wanted) {
      *obj = wanted;
      return kResultOk;
    }
    return kNoInterface;
  }
  return kNoInterface;
}

tresult PLUGIN_API CPluginFactory::setHostContext(FUnknown*) {
  return kResultOk;  // the classes need nothing from the host here
}

tresult PLUGIN_API CPluginFactory::queryInterface(const TUID iid, void** obj) {
  if (!obj) return kInvalidArgument;
  QUERY_INTERFACE(iid, obj, FUnknown::iid, IPluginFactory)
  QUERY_INTERFACE(iid, obj, IPluginFactory::iid, IPluginFactory)
  QUERY_INTERFACE(iid, obj, IPluginFactory2::iid, IPluginFactory2)
  QUERY_INTERFACE(iid, obj, IPluginFactory3::iid, IPluginFactory3)
  *obj = nullptr;
  return kNoInterface;
}

uint32 PLUGIN_API CPluginFactory::addRef() { return static_cast<uint32>(FUnknownPrivate::atomicAdd(refCount, 1)); }

uint32 PLUGIN_API CPluginFactory::release() {
  const int32 left = FUnknownPrivate::atomicAdd(refCount, -1);
  if (left == 0) {
    delete this;
    return 0;
  }
  return static_cast<uint32>(left);
}

}  // namespace Steinberg
