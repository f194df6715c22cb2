// ALSA's own lines on standard error, kept quiet.
#pragma once

namespace kvondaci {

// Without a sound card, ALSA's library writes eight or more lines of its own to standard error
// when SDL's ALSA driver looks for a device ("ALSA lib pcm.c:2666:(snd_pcm_open_noupdate)
// Unknown PCM default"). Called before SDL's audio starts, this drops every such line: the
// program says in one line of its own that it plays silently. Only on Linux, and only where
// libasound is installed (SDL loads it itself the same way); elsewhere it does nothing.
void QuietAlsaMessages();

}  // namespace kvondaci
