#pragma once
// Brings a voice file to what the facial-animation analysis reads: 16-bit
// mono PCM at 16,000 Hz. A 16 kHz source is copied as it is (with the
// progress window when asked); any other rate is converted in one go. The
// problems are DIALOGUE warnings naming the source. UI thread.

// True when destination holds the source's sound at 16 kHz.
bool ResampleVoiceFile(const char* sourcePath, const char* destinationPath, bool copyWithProgress);
