// Ghost play: which player and which recorded leg the ghost replays (game and leg starts), the
// ghost's score at each of its turns, and whether a ghost is active (status query).
#include "ghost/ghost_play.h"

#include "ghost/draw.h"
#include "ghost/draw_seed.h"
#include "host/host_interface.h"
#include "plugin/context.h"

namespace {

int names_equal_ignoring_case(const char *a, const char *b) { return lstrcmpiA(a, b) == 0; }

// Draws for slot under rule from the context's library: a record index, or -1 when no record
// is a candidate.
int32_t draw_for(const plugin_context *ctx, const ghost_slot *slot, draw_name_rule rule) {
  draw_request request = {ctx->records,       ctx->record_count, slot->current_record,
                          slot->start_score,  slot->name,        rule,
                          names_equal_ignoring_case};
  return draw_candidate(&request);
}

void copy_name(char *to, const char *from) { lstrcpynA(to, from, GAME_REC_NAME_SIZE); }

// Shows slot p's name in player p's place: the name goes into the game record first, then the
// player window is told to take it up and redraw.
void refresh_name(void *game, const void *handles, const ghost_slot *slot, int p) {
  copy_name(host_text(game, game_player_offset(GAME_REC_PLAYER_NAME, p)), slot->name);
  HWND window = static_cast<HWND>(host_ptr(handles, HANDLES_PLAYER_WINDOW + 4 * static_cast<uint32_t>(p)));
  SendMessageA(window, PLAYER_NAME_CHANGED, 0, 0);
  SendMessageA(window, PLAYER_REDRAW, 0, 0);
}

bool is_ghost(const plugin_context *ctx, int p) { return (ctx->ghost_flags & ghost_flag(p)) != 0; }

// What both draw handlers work with once past their guards: the game record, the handle
// table and the mode word.
struct draw_records {
  void *game;
  void *handles;
  int32_t mode;
};

// Seeds the draw generator, then asks the host for the handle table and the mode record.
// False when the host answered with a null address: the handler then cannot act.
bool begin_draws(HWND host, void *plugin_record, draw_records *out) {
  draw_seed();
  out->handles = reinterpret_cast<void *>(SendMessageA(host, HOST_GET_HANDLES, 0, 0));
  void *mode = reinterpret_cast<void *>(SendMessageA(host, HOST_GET_MODE, 0, 0));
  out->game = host_ptr(plugin_record, PLUGIN_REC_GAME);
  if (!out->handles || !mode || !out->game) return false;
  out->mode = host_i32(mode, MODE_REC_MODE);
  return true;
}

}  // namespace

int32_t game_start_event(HWND host, void *plugin_record, int32_t param) {
  plugin_context *ctx = context_of(plugin_record);
  if (!ctx) return RESULT_NO;
  // A game the setup step did not start has no ghost.
  if (param == 0 && host_i32(plugin_record, PLUGIN_REC_FROM_SETUP) == 0) {
    ctx->ghost_flags = 0;
    return RESULT_NO;
  }
  host_set_i32(plugin_record, PLUGIN_REC_FROM_SETUP, 0);
  if (ctx->record_count <= 0 || !ctx->records) return RESULT_NO;

  draw_records hr;
  if (!begin_draws(host, plugin_record, &hr)) return RESULT_NO;

  for (int p = 0; p < 2; ++p) {
    if (!is_ghost(ctx, p)) continue;
    ghost_slot *slot = &ctx->slots[p];
    host_set_i32(hr.game, game_player_offset(GAME_REC_CONTROLLED, p), 1);
    if (slot->random != 1 || hr.mode != 1) continue;
    // A new opponent for the whole game: only the name changes here; the leg start that
    // follows picks one of that player's legs.
    int32_t r = draw_for(ctx, slot, DRAW_NAME_OTHER);
    if (r >= 0) copy_name(slot->name, ctx->records[r].name);
    if (slot->hidden != 1) refresh_name(hr.game, hr.handles, slot, p);
  }
  return RESULT_NO;
}

int32_t leg_start_event(HWND host, void *plugin_record) {
  plugin_context *ctx = context_of(plugin_record);
  if (!ctx || !ctx->records || ctx->record_count <= 0) return RESULT_NO;

  draw_records hr;
  if (!begin_draws(host, plugin_record, &hr)) return RESULT_NO;

  for (int p = 0; p < 2; ++p) {
    if (!is_ghost(ctx, p)) continue;
    ghost_slot *slot = &ctx->slots[p];
    host_set_i32(hr.game, game_player_offset(GAME_REC_CONTROLLED, p), 1);
    if (slot->random == 1 && hr.mode != 1) {
      // Any leg at the start score, whoever played it; the ghost takes that player's name.
      int32_t r = draw_for(ctx, slot, DRAW_NAME_ANY);
      if (r >= 0) {
        slot->current_record = r;
        copy_name(slot->name, ctx->records[r].name);
      }
      if (slot->hidden != 1) refresh_name(hr.game, hr.handles, slot, p);
    } else {
      // Another leg of the same player.
      int32_t r = draw_for(ctx, slot, DRAW_NAME_SAME);
      if (r >= 0) slot->current_record = r;
    }
  }
  return RESULT_NO;
}

int32_t turn_event(HWND host, void *plugin_record) {
  plugin_context *ctx = context_of(plugin_record);
  if (!ctx || !ctx->records) return RESULT_NO;

  // Preset out of range, so a host that leaves them unfilled gets no answer.
  int32_t player = -1;
  int32_t round = -1;
  SendMessageA(host, HOST_GET_TURN, reinterpret_cast<WPARAM>(&player),
               reinterpret_cast<LPARAM>(&round));
  // The player index picks a slot and a place in the game record, the round index a score:
  // anything outside them is no turn of the ghost.
  if (player < 0 || player > 1 || round < 0 || round >= MATCH_ROUNDS) return RESULT_NO;

  void *game = host_ptr(plugin_record, PLUGIN_REC_GAME);
  if (!game) return RESULT_NO;
  if (host_i32(game, game_player_offset(GAME_REC_CONTROLLED, player)) != 1) return RESULT_NO;
  if (!is_ghost(ctx, player)) return RESULT_NO;

  const unsigned char *list =
      static_cast<const unsigned char *>(host_ptr(game, GAME_REC_TURN_LIST));
  int32_t entry_index = host_i32(game, GAME_REC_TURN_INDEX);
  if (!list || entry_index < 0) return RESULT_NO;
  const unsigned char *entry = list + TURN_ENTRY_SIZE * static_cast<uint32_t>(entry_index);
  if (host_i32(entry, TURN_ENTRY_ROUND) != round || host_i32(entry, TURN_ENTRY_PLAYER) != player)
    return RESULT_NO;

  // An index left from an earlier, larger library is never read; the next leg draw repairs it.
  int32_t index = ctx->slots[player].current_record;
  if (index < 0 || index >= ctx->record_count) return RESULT_NO;

  host_set_i32(game, game_player_offset(GAME_REC_INPUT, player), 0);
  int32_t score = ctx->records[index].rounds[round];  // widened with its sign
  PostMessageA(host, HOST_ENTER_SCORE, static_cast<WPARAM>(score), 0);
  return RESULT_YES;
}

int32_t status_event(const void *plugin_record) {
  const plugin_context *ctx = context_of(plugin_record);
  return ctx && ctx->records && ctx->ghost_flags != 0 ? RESULT_YES : RESULT_NO;
}
