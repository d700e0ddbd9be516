#pragma once
// The system's attention sound.

class Sound
{
public:
    /// The default beep (counted by TestSeam in tests).
    static void Beep();
};
