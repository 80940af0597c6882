// The GIF decoder behind the image loader's decoder hook: one still picture
// out of the whole file, every frame painted over the last in file order.
#pragma once

// An image decoder hook (CCImage.h): non-zero on success, with *pixels a new[]
// buffer of width x height x 4 bytes (RGBA, not premultiplied). Reports 32
// bits per component, which keeps image effects away from GIF pictures.
unsigned char decodeGifImage(const unsigned char* data, unsigned int length, unsigned short* width,
                             unsigned short* height, int* bitsPerComponent, unsigned char** pixels, bool* hasAlpha,
                             bool* premultiplied);
