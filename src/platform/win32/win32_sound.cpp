// The notification sound: the program's WAVE resource, played
// asynchronously by Windows Multimedia.
#include "platform/win32/win32_internal.h"

#include <mmsystem.h>

namespace platform {

void PlayNotificationSound() {
  ::PlaySoundA(MAKEINTRESOURCEA(win32::kNotificationWave), nullptr, SND_RESOURCE | SND_ASYNC);
}

}  // namespace platform
