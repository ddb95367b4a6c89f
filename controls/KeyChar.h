// The character a key event types, as the program's key-press handlers see it:
// Ctrl with a letter gives its control code (Ctrl+V is 22), as the platform's
// keyboards do, so that character filters let clipboard keys pass.
#pragma once

class QKeyEvent;

// 0 when the key types no character (a bare modifier, an arrow, Delete, Alt with a key).
char16_t KeyCharacter(const QKeyEvent& Event);
