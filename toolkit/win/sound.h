#pragma once
// The system's attention sound.

class Sound
{
public:
    /// The default beep, unless the interaction hook takes it (tests count it).
    static void Beep();
};
