// A scripted mail feed for the simulator: one cycle of the real polling code
// against the stand-in downloader (scripted_http.sh installed as "http.dll")
// in a private folder, so the notification comes from a mail feed document.
#pragma once

// Runs one polling cycle whose mail feed reports unread messages; with a
// negative count the fetch fails (no document). The cycle reads the
// credentials, fetches and parses the feed, updates the tray icon and
// publishes the request exactly as the polling thread does. It runs in the
// private folder and restores the working directory afterwards.
void RunScriptedMailCycle(int unread);
// Forgets what the feed's cycles announced in earlier runs ("announced.bin"
// in the private folder), so every run starts as a first start does.
void ForgetScriptedFeedAnnouncements();
