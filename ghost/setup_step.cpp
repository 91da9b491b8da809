#include "ghost/setup_step.h"

#include "config/settings.h"
#include "config/setup_dialog.h"
#include "host/host_interface.h"

namespace {
const char kHiddenName[] = "ghost";

// The setup record's name fields hold 63 bytes and a NUL; the settings' name may be longer.
void copy_name(char *to, const char *from, int size) { lstrcpynA(to, from, size); }
}  // namespace

int32_t run_setup_step(HWND host, void *plugin_record, plugin_context *ctx) {
  // A dialog that cannot be shown (-1) counts as not confirmed, like Cancel (0).
  INT_PTR confirmed = DialogBoxParamA(g_settings.instance, MAKEINTRESOURCEA(IDD_SETUP), host,
                                      setup_dialog_proc, reinterpret_cast<LPARAM>(ctx));
  if (confirmed != 1) return RESULT_NO;

  // Without a set-up record there is no game to write the ghost into and nothing to start: the
  // step then changes nothing at all, so the slots and the ghost flags stay consistent. Asking
  // for the record before the slots are filled is invisible to the host.
  void *game_setup = reinterpret_cast<void *>(SendMessageA(host, HOST_GET_GAME_SETUP, 0, 0));
  if (!game_setup) return RESULT_NO;

  // The dialog stores 0 or 1 in first; anything else would still pick the second position.
  int k = g_settings.first == 0 ? 0 : 1;
  ghost_slot *slot = &ctx->slots[k];
  slot->start_score = g_settings.start_score;
  copy_name(slot->name, g_settings.name, sizeof slot->name);
  slot->random = g_settings.random;
  slot->hidden = g_settings.hidden;
  slot->active = 1;
  ctx->slots[1 - k].active = 0;

  void *game = host_ptr(plugin_record, PLUGIN_REC_GAME);

  ctx->ghost_flags = 0;
  for (int p = 0; p < 2; ++p) {
    const ghost_slot *s = &ctx->slots[p];
    if (s->active != 1) continue;
    if (game) host_set_i32(game, game_player_offset(GAME_REC_CONTROLLED, p), 1);
    ctx->ghost_flags |= ghost_flag(p);
    host_set_i32(game_setup, SETUP_REC_START_SCORE + 4 * static_cast<uint32_t>(p), s->start_score);
    const char *name = (s->random == 1 && s->hidden == 1) ? kHiddenName : s->name;
    copy_name(host_text(game_setup, SETUP_REC_NAME + SETUP_REC_NAME_SIZE * static_cast<uint32_t>(p)), name,
              SETUP_REC_NAME_SIZE);
    host_set_i32(game_setup, SETUP_REC_CLEARED + 4 * static_cast<uint32_t>(p), 0);
  }

  // The host may run the game's game-start event inside this send, and that event must find
  // the flag set; nothing here is touched once the send has begun.
  host_set_i32(plugin_record, PLUGIN_REC_FROM_SETUP, 1);
  SendMessageA(host, HOST_START_GAME, 0, 0);
  return RESULT_NO;
}
