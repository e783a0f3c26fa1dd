/* Straightforward C implementation of the -lh1- coder, written plainly from the algorithm: byte
 * loops, a 16-bit bit buffer, stdio. It is the baseline the project's coder is measured against
 * and a second, independent implementation the tests compare its output with. */
#ifndef ZEMP_REFERENCE_LZHUF_H
#define ZEMP_REFERENCE_LZHUF_H

#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Codes all of in into out; returns the number of bytes written and the CRC-16 of the input. */
unsigned long reference_lzhuf_encode(FILE* in, FILE* out, unsigned short* crc);

/* Expands size bytes from in into out; returns the CRC-16 of the bytes written. */
unsigned short reference_lzhuf_decode(FILE* in, FILE* out, unsigned long size);

#ifdef __cplusplus
}
#endif

#endif
