// Crypt/Decrypt: the reversible scrambling of the user name in "data.bin".
// It only keeps the name from being read at a glance; it is not encryption.
#pragma once

// Adds to each of the len bytes of str, modulo 256, an amount that depends on
// its position and on key. Any key value works; WriteSecurityData draws keys
// from 0 to 32767.
void Crypt(int key, char* str, int len);
// Subtracts the same amounts, undoing Crypt with the same key and length.
void Decrypt(int key, char* str, int len);
