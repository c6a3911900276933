/*
 * Tests resource lookup by file name against a probe DLL loaded at run time. The fixture loads the
 * DLL before each of its tests and frees it afterwards, and the expected bytes come from the
 * source files under RESOURCE_DATA_DIR. The remaining tests work without the fixture: one loads a
 * copy of the DLL from a temporary folder, the other checks the name conversion alone.
 */
#include "kit/igraphics/platform/win/module_resource_locator.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using iplug::igraphics::ModuleResourceLocator;

std::vector<unsigned char> ReadDataFile(const std::string& name) {
  std::ifstream in(std::string(RESOURCE_DATA_DIR) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in.good()) << name;
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ModuleResourceLocatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryA(RESOURCE_PROBE_DLL);
    ASSERT_NE(module_, nullptr) << "cannot load " << RESOURCE_PROBE_DLL;
  }
  void TearDown() override {
    // TearDown runs even when the assertion in SetUp fails, so the handle can still be null here.
    if (module_ != nullptr) FreeLibrary(module_);
  }
  HMODULE module_ = nullptr;
};

struct NamedFile {
  const char* name;  // as the editor asks for it
  const char* file;  // the file compiled into the resource
};

TEST_F(ModuleResourceLocatorTest, LoadsEachResourceByItsFileNameInAnyCase) {
  const ModuleResourceLocator locator(module_);
  const NamedFile cases[] = {
      {"Knob@2x.png", "Knob@2x.png"}, {"KNOB@2X.PNG", "Knob@2x.png"}, {"knob@2x.png", "Knob@2x.png"},
      {"about.txt", "about.txt"},     {"About.TXT", "about.txt"},
  };
  for (const NamedFile& c : cases) {
    std::vector<unsigned char> bytes;
    EXPECT_TRUE(locator.Load(c.name, bytes)) << c.name;
    EXPECT_EQ(bytes, ReadDataFile(c.file)) << c.name;
  }
}

TEST_F(ModuleResourceLocatorTest, MissingNamesAnswerFalseAndLeaveTheBytes) {
  const ModuleResourceLocator locator(module_);
  // Win32 resource lookups read "#1" as integer ID 1, so it must be refused as a file name;
  // "about" shows that the extension counts.
  for (const char* name : {"Missing.png", "Knob@3x.png", "Knob.png", "about", "", "#1", "about.txt.bak"}) {
    std::vector<unsigned char> bytes{1, 2, 3};
    EXPECT_FALSE(locator.Load(name, bytes)) << name;
    EXPECT_EQ(bytes, (std::vector<unsigned char>{1, 2, 3})) << name;
  }
  std::vector<unsigned char> bytes;
  // The explicit length keeps the embedded null: 9 characters, the null and "x" make 11. A lookup
  // that stopped at the null would find about.txt and wrongly succeed.
  EXPECT_FALSE(locator.Load(std::string("about.txt\0x", 11), bytes));
  EXPECT_FALSE(locator.Load("\xc3\xa4.png", bytes));
}

TEST_F(ModuleResourceLocatorTest, OtherModulesDoNotHoldTheResources) {
  std::vector<unsigned char> bytes;
  EXPECT_FALSE(ModuleResourceLocator(nullptr).Load("about.txt", bytes));
  // A null module name yields the handle of the running test executable.
  EXPECT_FALSE(ModuleResourceLocator(GetModuleHandleA(nullptr)).Load("about.txt", bytes));
}

TEST(ModuleResourceLocatorCopyTest, FindsTheResourcesOfAModuleLoadedFromAnyFolder) {
  char temp[MAX_PATH];
  ASSERT_GT(GetTempPathA(MAX_PATH, temp), 0u);
  // The process ID keeps concurrent runs apart, and the spaces put an awkward path to the test.
  const std::string folder = std::string(temp) + "resource locator " + std::to_string(GetCurrentProcessId());
  ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  const std::string copy = folder + "\\moved probe.dll";
  ASSERT_TRUE(CopyFileA(RESOURCE_PROBE_DLL, copy.c_str(), FALSE));

  HMODULE module = LoadLibraryA(copy.c_str());
  ASSERT_NE(module, nullptr);
  std::vector<unsigned char> bytes;
  EXPECT_TRUE(ModuleResourceLocator(module).Load("Knob@2x.png", bytes));
  EXPECT_EQ(bytes, ReadDataFile("Knob@2x.png"));
  // Windows refuses to delete a DLL that is still mapped, and RemoveDirectoryA needs an empty
  // folder, so this order matters.
  FreeLibrary(module);
  DeleteFileA(copy.c_str());
  RemoveDirectoryA(folder.c_str());
}

TEST(ModuleResourceLocatorNameTest, UpperCasesAsciiNamesOnly) {
  EXPECT_EQ(ModuleResourceLocator::ResourceName("Knob@2x.png"), L"KNOB@2X.PNG");
  EXPECT_EQ(ModuleResourceLocator::ResourceName("a-Z_0.svg"), L"A-Z_0.SVG");
  // One non-ASCII byte empties the whole result rather than being dropped from it.
  EXPECT_EQ(ModuleResourceLocator::ResourceName("\xc3\xa4.png"), L"");
}

}  // namespace
