/* lzhuf_reference e IN OUT | d IN OUT SIZE: the plain C coder as a program, for benchmarks. */
#include <stdio.h>
#include <stdlib.h>

#include "reference_lzhuf.h"

int main(int argc, char** argv) {
  FILE *in, *out;
  unsigned short crc;
  if (argc < 4 || (argv[1][0] != 'e' && (argv[1][0] != 'd' || argc < 5))) {
    fputs("usage: lzhuf_reference e IN OUT | d IN OUT SIZE\n", stderr);
    return 2;
  }
  in = fopen(argv[2], "rb");
  out = fopen(argv[3], "wb");
  if (in == NULL || out == NULL) {
    perror("lzhuf_reference");
    return 1;
  }
  if (argv[1][0] == 'e')
    reference_lzhuf_encode(in, out, &crc);
  else
    crc = reference_lzhuf_decode(in, out, strtoul(argv[4], NULL, 10));
  fclose(in);
  fclose(out);
  printf("%04X\n", crc);
  return 0;
}
