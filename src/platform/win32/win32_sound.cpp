// The notification sound: the program's WAVE resource 2011, played
// asynchronously by Windows Multimedia.
#include <windows.h>

#include <mmsystem.h>

#include "platform/platform.h"

namespace platform {

void PlayNotificationSound() { ::PlaySoundA(MAKEINTRESOURCEA(2011), nullptr, SND_RESOURCE | SND_ASYNC); }

}  // namespace platform
