#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/host_interface.h"
#include "support/support.h"
#include "tools/hostsim/host.h"

namespace {
struct loaded_host {
  hostsim h;
  bool ok;
};

// Each test loads its own copy of the module from a fresh folder, so the settings file beside
// it starts absent.
void open_fresh(loaded_host *lh) {
  std::string dir = support_temp_folder("module");
  support_clear_folder(dir);  // a folder left under a reused process id
  std::string module = support_copy_file(support_beside_exe("x7r_ghost.x7r"), dir);
  std::string error;
  lh->ok = hostsim_open(&lh->h, module.c_str(), &error);
  ASSERT_TRUE(lh->ok) << error;
}

TEST(Module, AnswersInfoAndInitializeThroughItsExports) {
  loaded_host lh;
  open_fresh(&lh);
  char info[1024];
  // The fill pattern shows which bytes the module writes: info[0] must still be 0x5A afterwards,
  // while the zero at INFO_THIRD can only come from the call.
  std::memset(info, 0x5A, sizeof info);
  EXPECT_EQ(1, lh.h.get_plugin_info(0, 0, info));
  EXPECT_EQ(0x5A, static_cast<unsigned char>(info[0]));
  EXPECT_STREQ("Player &Ghost", info + INFO_CAPTION);
  EXPECT_STREQ("x7r_ghost", info + INFO_NAME);
  EXPECT_EQ('\0', info[INFO_THIRD]);
  EXPECT_EQ(1198, lh.h.initialize(5, 6));
  hostsim_close(&lh.h);
}

TEST(Module, ReleaseWithoutSetupAndUnknownCodesLeaveTheRecordAlone) {
  loaded_host lh;
  open_fresh(&lh);
  EXPECT_EQ(1, hostsim_event(&lh.h, 6));
  EXPECT_EQ(1, hostsim_event(&lh.h, 0x10000));
  EXPECT_EQ(1, hostsim_event(&lh.h, EVENT_RELEASE));
  // Neither the unknown codes nor the release may create a context, and a status event afterwards
  // must still be answered with 1.
  EXPECT_EQ(nullptr, hostsim_context(&lh.h));
  EXPECT_EQ(1, hostsim_event(&lh.h, EVENT_STATUS));
  hostsim_close(&lh.h);
}
}  // namespace
