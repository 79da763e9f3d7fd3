// The names downloads are saved under: plain and safe whatever the address
// holds, and never the name of a file that is there already.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/download_naming.h"
#include "tests/support/temporary_folder.h"
#include "win32/text_conversion.h"

namespace {

// Runs two tables of cases, one for turning an address into a file name and one for finding a name
// that is free in a folder. The addresses are written in UTF-8 and converted to the system code
// page before SafeFileName gets them. The second table works on real files in a temporary folder.
// Names are compared as UTF-8, so that a failure prints them readably.
std::string Utf8(const std::wstring& text) {
  // A length of -1 makes the size include the terminator, which is cut off at the end: "abc" gives
  // 4 and is resized to 3, and an empty text gives 1 and becomes empty.
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), size, nullptr, nullptr);
  out.resize(out.size() - 1);
  return out;
}

struct NameCase {
  const char* what;
  std::string address;  // UTF-8
  std::wstring name;
};

const std::wstring kFallback = forms::kFallbackFileName;

TEST(SafeFileName, IsAPlainNameOfTheFolderWhateverTheAddressHolds) {
  // The path is split before escapes are decoded: a plain backslash in b\c leaves c, but %2F in
  // b%2Fc becomes an underscore. Leading dots go before separators are replaced, so the decoded
  // ..\..\windows\x.exe becomes _.._windows_x.exe. Decoding runs once: 100%25%zz keeps its decoded
  // percent sign and the broken escape. Bytes that are no UTF-8 give one underscore each. The
  // length limit counts the extension, hence the 4 taken off for ".exe" and the 2 for "x.".
  const NameCase cases[] = {
      {"an ordinary installer", "http://h.example/pifu/tubiao/linghuzhe.exe", L"linghuzhe.exe"},
      {"the query and the fragment left out", "https://h.example/a/setup.exe?v=2&to=/y.exe#part",
       L"setup.exe"},
      {"Chinese in escapes", "http://h.example/a/%E7%B3%96%E6%9E%9C%E5%B1%8B.exe", L"糖果屋.exe"},
      {"Chinese as it is", "http://h.example/a/糖果屋.exe", L"糖果屋.exe"},
      {"an escaped blank", "http://h.example/a/my%20setup.exe", L"my setup.exe"},
      {"a percent sign and a broken escape", "http://h.example/100%25%zz.exe", L"100%%zz.exe"},
      {"dot dot", "http://h.example/a/..", kFallback},
      {"escaped dot dot", "http://h.example/a/%2e%2e", kFallback},
      {"escaped dots and backslashes climbing out",
       "http://h.example/a/%2e%2e%5c%2e%2e%5cwindows%5cx.exe", L"_.._windows_x.exe"},
      {"an escaped slash", "http://h.example/a/b%2Fc.exe", L"b_c.exe"},
      {"a backslash in the path separates", "http://h.example/a/b\\c", L"c"},
      {"a device name", "http://h.example/CON", L"_CON"},
      {"a device name with an extension", "http://h.example/nul.exe", L"_nul.exe"},
      {"a port device", "http://h.example/com1.exe", L"_com1.exe"},
      {"a device name with blanks before the dot", "http://h.example/aux%20%20.txt", L"_aux  .txt"},
      {"a longer name is no device", "http://h.example/console.exe", L"console.exe"},
      {"port 0 is no device", "http://h.example/com0.exe", L"com0.exe"},
      {"a trailing dot", "http://h.example/x.exe.", L"x.exe"},
      {"trailing dots and blanks", "http://h.example/x.exe%20.%20.", L"x.exe"},
      {"leading dots", "http://h.example/...hidden.exe", L"hidden.exe"},
      {"characters Windows refuses", "http://h.example/a%3Cb%3E%3A%22%7C%3F%2A.exe",
       L"a_b______.exe"},
      {"control characters", "http://h.example/a%00b%0D%0Ac.exe", L"a_b__c.exe"},
      {"a direction override", "http://h.example/a%E2%80%AEexe.txt", L"a_exe.txt"},
      {"bytes that are no UTF-8", "http://h.example/%FF%FEx.exe", L"__x.exe"},
      {"an overlong UTF-8 slash", "http://h.example/a%C0%AFb.exe", L"a__b.exe"},
      {"no path", "http://h.example", kFallback},
      {"an empty last segment", "http://h.example/folder/", kFallback},
      {"a query alone", "http://h.example/?file=x.exe", kFallback},
      {"a very long name, cut before its extension",
       "http://h.example/" + std::string(300, 'a') + ".exe",
       std::wstring(forms::kLongestFileName - 4, L'a') + L".exe"},
      {"a very long extension, cut as a whole", "http://h.example/x." + std::string(200, 'b'),
       L"x." + std::wstring(forms::kLongestFileName - 2, L'b')},
  };
  for (const NameCase& c : cases) {
    const std::wstring name = forms::SafeFileName(win32::Utf8ToAnsi(c.address.c_str()).c_str());
    EXPECT_EQ(Utf8(name), Utf8(c.name)) << c.what;
    // This and the next check hold for every case whatever its expected name, so a mistaken entry
    // in the table cannot hide a name that is too long or has a forbidden character.
    EXPECT_LE(name.size(), static_cast<size_t>(forms::kLongestFileName)) << c.what;
    EXPECT_EQ(name.find_first_of(L"\\/:*?\"<>|"), std::wstring::npos) << c.what;
  }
}

// The files put in the folder first, the name asked for and the name that must come back.
struct UnusedCase {
  const char* what;
  std::vector<std::wstring> existing;
  std::wstring wanted;
  std::wstring chosen;
};

TEST(UnusedFileName, NeverNamesAFileOrAPartialFileThatIsThere) {
  // Numbers start at 2 and the lowest free one is taken, so x.exe with x (3).exe present gives x
  // (2).exe. A name also counts as taken when only its .part file exists. The number goes before
  // the last dot, or at the end if there is none.
  const UnusedCase cases[] = {
      {"a free name", {}, L"x.exe", L"x.exe"},
      {"a taken name", {L"x.exe"}, L"x.exe", L"x (2).exe"},
      {"the second taken too", {L"x.exe", L"x (2).exe"}, L"x.exe", L"x (3).exe"},
      {"a download under way holds its name", {L"x.exe.part"}, L"x.exe", L"x (2).exe"},
      {"and so does the second one", {L"x.exe", L"x (2).exe.part"}, L"x.exe", L"x (3).exe"},
      {"a gap is used", {L"x.exe", L"x (3).exe"}, L"x.exe", L"x (2).exe"},
      {"no extension", {L"setup"}, L"setup", L"setup (2)"},
      {"the last dot starts the extension", {L"a.tar.gz"}, L"a.tar.gz", L"a.tar (2).gz"},
      {"Chinese", {L"糖果屋.exe"}, L"糖果屋.exe", L"糖果屋 (2).exe"},
  };
  for (const UnusedCase& c : cases) {
    // A new folder for each case, so the files of one do not take names in the next.
    test::TemporaryFolder folder;
    ASSERT_FALSE(folder.path().empty());
    for (const std::wstring& name : c.existing) folder.Write(name, "taken");
    EXPECT_EQ(Utf8(forms::UnusedFileName(folder.path(), c.wanted)), Utf8(c.chosen)) << c.what;
  }
}

struct ProgramCase {
  const char* address;
  bool program;
};

TEST(NamesProgram, OnlyAnAddressWhoseFileNameEndsInExe) {
  const ProgramCase cases[] = {
      {"http://127.0.0.1/pifu/tubiao/linghuzhe.exe", true},
      {"https://example.org/SETUP.EXE?from=catalogue#top", true},
      {"http://example.org/dl/x%2Eexe", true},
      {"http://example.org/dl\\x.exe", true},
      {"http://example.org/x.exe.", true},  // Windows drops the dot: x.exe
      {"http://example.org/201209/1080748.shtml", false},
      {"http://example.org/x.exe/", false},
      {"http://example.org/page?file=x.exe", false},
      {"http://example.org/page#x.exe", false},
      {"http://example.org/", false},
      {"http://example.org", false},
      {"http://example.org/.exe", false},
      {"http://example.org/x.exe.html", false},
      {"", false},
  };
  for (const ProgramCase& c : cases) {
    EXPECT_EQ(forms::NamesProgram(c.address), c.program) << c.address;
  }
  EXPECT_FALSE(forms::NamesProgram(nullptr));
}

}  // namespace
