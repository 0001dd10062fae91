// The drive mapping and DOS environment from defaults, the configuration
// file and the host environment.
#include <gtest/gtest.h>

#include "dos_test_util.h"

namespace {

using dos::Config;
using dos::HostContext;
using dos::LoadConfig;
using dostest::TempDir;
using dostest::WriteFile;
namespace fs = std::filesystem;

class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_.env["HOME"] = (tmp_ / "home").string();
    host_.cwd = tmp_ / "work";
    host_.exe_dir = tmp_ / "bin";
    fs::create_directories(host_.cwd);
  }
  void WriteConf(const std::string& text) { WriteFile(tmp_ / "home" / ".config" / "xas-suite" / "dos.conf", text); }
  TempDir tmp_;
  HostContext host_;
};

TEST_F(ConfigTest, DefaultsNeedNoConfiguration) {
  const Config c = LoadConfig(host_);
  EXPECT_EQ(c.drives[0], tmp_ / "home" / ".local" / "share" / "xas-suite" / "A");
  EXPECT_TRUE(c.create_drive_a);
  EXPECT_EQ(c.drives[1], host_.cwd);
  for (int d = 2; d < 26; ++d) EXPECT_TRUE(c.drives[d].empty());
  EXPECT_EQ(c.current_drive, 'A');
  EXPECT_TRUE(c.printer.empty());
  EXPECT_TRUE(c.env.empty());
  EXPECT_EQ(c.program_dir, host_.exe_dir);
  EXPECT_TRUE(c.warnings.empty());
  // The system disk is created on first use, and its \PARMETER\ falls back.
  Config c2 = c;
  WriteFile(tmp_ / "shipped" / "TLAMPHS.PAR", "amp");
  c2.parmeter = tmp_ / "shipped";
  dos::Dos d(c2);
  EXPECT_TRUE(fs::is_directory(c.drives[0]));
  auto f = d.Open("\\PARMETER\\TLAMPHS.PAR", dos::OpenMode::kInput);
  ASSERT_TRUE(f.ok());
  EXPECT_EQ(dostest::ReadAll(*f), "amp");
}

TEST_F(ConfigTest, XdgDataHomePlacesTheSystemDisk) {
  host_.env["XDG_DATA_HOME"] = (tmp_ / "xdg").string();
  EXPECT_EQ(LoadConfig(host_).drives[0], tmp_ / "xdg" / "xas-suite" / "A");
  host_.env["XDG_DATA_HOME"] = "relative/ignored";
  EXPECT_EQ(LoadConfig(host_).drives[0], tmp_ / "home" / ".local" / "share" / "xas-suite" / "A");
}

TEST_F(ConfigTest, TheFileSetsDrivesEnvironmentAndPrinter) {
  WriteConf(
      "# drives\n"
      "DRIVE_A = ~/sysdisk\n"
      "drive_c = data\r\n"
      "DRIVE_B =            # no drive B:\n"
      "DIR_C = \\SPECTRA\n"
      "CURRENT_DRIVE = c:\n"
      "PRINTER = |lpr -P office   # the office printer\n"
      "PARMETER = /opt/tables\n"
      "DATADIR = C:\\SPECTRA\n"
      "PRNCTRL = ESC/P\n"
      "PRNLEN = 136\n"
      "TMP = \"A:\\TEMP\"  # quoted\n");
  const Config c = LoadConfig(host_);
  EXPECT_EQ(c.drives[0], tmp_ / "home" / "sysdisk");
  EXPECT_FALSE(c.create_drive_a);  // a configured drive is never created
  EXPECT_TRUE(c.drives[1].empty());
  EXPECT_EQ(c.drives[2], host_.cwd / "data");
  EXPECT_EQ(c.dirs[2], "\\SPECTRA");
  EXPECT_EQ(c.current_drive, 'C');
  EXPECT_EQ(c.printer, "|lpr -P office");
  EXPECT_EQ(c.parmeter, "/opt/tables");
  EXPECT_EQ(c.env.at("DATADIR"), "C:\\SPECTRA");
  EXPECT_EQ(c.env.at("PRNCTRL"), "ESC/P");
  EXPECT_EQ(c.env.at("PRNLEN"), "136");
  EXPECT_EQ(c.env.at("TMP"), "A:\\TEMP");
  EXPECT_TRUE(c.warnings.empty()) << c.warnings.front();
}

TEST_F(ConfigTest, VariablesOverrideTheFile) {
  WriteConf("DRIVE_C = data\nPRNCTRL = PC-PR\nDATADIR = C:\\X\nPRINTER = out.prn\n");
  host_.env["QEV_DRIVE_C"] = "";                     // set but empty: unmapped
  host_.env["QEV_DRIVE_D"] = (tmp_ / "d").string();
  host_.env["PRNCTRL"] = "esc/p";                    // the host's own variable
  host_.env["QEV_DATADIR"] = "D:\\";                 // above the host's DATADIR
  host_.env["DATADIR"] = "E:";
  const Config c = LoadConfig(host_);
  EXPECT_TRUE(c.drives[2].empty());
  EXPECT_EQ(c.drives[3], tmp_ / "d");
  EXPECT_EQ(c.env.at("PRNCTRL"), "esc/p");
  EXPECT_EQ(c.env.at("DATADIR"), "D:\\");
  EXPECT_EQ(c.printer, (host_.cwd / "out.prn").string());
}

TEST_F(ConfigTest, AUnixTmpDoesNotBreakTheTemporaryDirectory) {
  struct Case {
    const char* value;
    bool taken;
  };
  const Case cases[] = {
      {"/tmp", false}, {"/var/tmp/", false}, {"tmp", false}, {"~/tmp", false},
      {"C:\\TMP", true}, {"c", true},       {"\\", true},   {"D:", true},
  };
  for (const auto& k : cases) {
    host_.env["TMP"] = k.value;
    host_.env["TEMP"] = k.value;
    const Config c = LoadConfig(host_);
    EXPECT_EQ(c.env.count("TMP"), k.taken ? 1u : 0u) << k.value;
    EXPECT_EQ(c.env.count("TEMP"), k.taken ? 1u : 0u) << k.value;
    EXPECT_TRUE(c.warnings.empty()) << k.value;  // the host's own value is dropped quietly
  }
  // In the file or a QEV_ variable it is a mistake worth a warning.
  host_.env.erase("TMP");
  host_.env["QEV_TMP"] = "/tmp";
  const Config c = LoadConfig(host_);
  EXPECT_EQ(c.env.count("TMP"), 0u);
  ASSERT_EQ(c.warnings.size(), 1u);
  EXPECT_NE(c.warnings[0].find("QEV_TMP"), std::string::npos);
}

TEST_F(ConfigTest, BadLinesAndValuesAreReportedAndSkipped) {
  WriteConf("DRIVE_A = ok\nNONSENSE = 1\nno equals sign\nCURRENT_DRIVE = 7\nDIR_B = C:\\X\nDATADIR = /data\n");
  const Config c = LoadConfig(host_);
  EXPECT_EQ(c.drives[0], host_.cwd / "ok");
  EXPECT_EQ(c.current_drive, 'A');
  EXPECT_TRUE(c.dirs[1].empty());
  EXPECT_EQ(c.env.count("DATADIR"), 0u);
  ASSERT_EQ(c.warnings.size(), 5u);
  EXPECT_NE(c.warnings[0].find("dos.conf:2: unknown setting NONSENSE"), std::string::npos);
}

TEST_F(ConfigTest, QevConfigNamesAnotherFile) {
  WriteFile(tmp_ / "other.conf", "PRNLEN = 80\n");
  host_.env["QEV_CONFIG"] = (tmp_ / "other.conf").string();
  EXPECT_EQ(LoadConfig(host_).env.at("PRNLEN"), "80");
  host_.env["QEV_CONFIG"] = (tmp_ / "missing.conf").string();
  EXPECT_EQ(LoadConfig(host_).warnings.size(), 1u);
}

TEST_F(ConfigTest, JapaneseValuesBecomeShiftJis) {
  WriteConf("DATADIR = C:\\\xe8\xa9\xa6\xe6\x96\x99\n");  // C:\試料
  EXPECT_EQ(LoadConfig(host_).env.at("DATADIR"), "C:\\\x8e\x8e\x97\xbf");
}

}  // namespace
