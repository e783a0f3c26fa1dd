/*
 * Compresses and expands data with an LZ77 sliding window of N bytes and an adaptive Huffman code
 * over N_CHAR symbols, all kept in file-scope state that both directions share. Encoding reads
 * through read_byte, which keeps a running CRC, and finds the longest earlier match with binary
 * search trees (insert_node, delete_node). It then sends a literal or a length symbol through
 * encode_char, then a position through encode_position, and putcode packs the bits into bytes.
 * Decoding walks the same tree bit by bit, and both sides call update after every symbol so the
 * two trees stay identical. Each entry point rebuilds the tables, tree and window before it
 * starts, so calls must not overlap.
 */
#include "reference_lzhuf.h"

#include <string.h>

#define N 4096
#define F 60
#define THRESHOLD 2
#define NIL N
/* Symbols 0..255 are literals and 256..313 are match lengths 3..60, since a length L is sent as
   255 - THRESHOLD + L. */
#define N_CHAR (256 - THRESHOLD + F)
/* A full binary tree over 314 leaves has 627 nodes; the root is the last one, R = 626. */
#define T (N_CHAR * 2 - 1)
#define R (T - 1)
#define MAX_FREQ 0x8000

/* The F - 1 bytes past N mirror the start of the ring, so comparing F bytes from a position near
   the end needs no wrap. */
static unsigned char text_buf[N + F - 1];
static int match_position, match_length;
/* Nodes 0..N-1 are window positions and N is NIL; rson[N+1..N+256] are the roots of 256 trees, one
   for each first byte. */
static int lson[N + 1], rson[N + 257], dad[N + 1];

static unsigned short freq[T + 1];
/* prnt[c + T] gives the node holding symbol c; other entries give a node's parent. */
static short prnt[T + N_CHAR];
/* son[j] is the left child and son[j] + 1 the right; a value of T or more is a leaf, holding its
   symbol plus T. */
static short son[T];

/* Up to 16 pending output bits, left-aligned; putlen counts them and stays below 8 between calls. */
static unsigned short putbuf;
static unsigned char putlen;
static unsigned long codesize;

static unsigned short crctable[256];
static unsigned short crc;

static unsigned char p_len[64], p_code[64], d_code[256], d_len[256];

static void make_tables(void) {
  unsigned i, j, code = 0, len, prev = 3;
  for (i = 0; i < 256; i++) {
    unsigned v = i;
    /* Builds a reflected, table-driven CRC-16 table that read_byte and the decoder apply one byte
       at a time. */
    for (j = 0; j < 8; j++) v = (v & 1) ? (v >> 1) ^ 0xA001 : v >> 1;
    crctable[i] = (unsigned short)v;
  }
  for (i = 0; i < 64; i++) {
    len = i < 1 ? 3 : i < 4 ? 4 : i < 12 ? 5 : i < 24 ? 6 : i < 48 ? 7 : 8;
    /* Builds a canonical code: i=0 gets 000, i=1 gets (0+1)<<1 = 0010, i=2 gets 0011, and i=4 gets
       (4+1)<<1 = 01010. */
    if (i > 0) code = (code + 1) << (len - prev);
    prev = len;
    p_len[i] = (unsigned char)len;
    p_code[i] = (unsigned char)(code << (8 - len));
    /* Every byte that starts with code i maps back to i; d_len is len - 2 because 8 + (len - 2)
       bits read equal the len code bits plus 6 low bits. */
    for (j = 0; j < (1u << (8 - len)); j++) {
      d_code[p_code[i] + j] = (unsigned char)i;
      d_len[p_code[i] + j] = (unsigned char)(len - 2);
    }
  }
}

static void init_tree(void) {
  int i;
  for (i = N + 1; i <= N + 256; i++) rson[i] = NIL;
  for (i = 0; i < N; i++) dad[i] = NIL;
}

static void insert_node(int r) {
  int i, p, cmp, c;
  unsigned char* key;
  cmp = 1;
  key = &text_buf[r];
  /* The search starts at the root tree for the key's first byte. */
  p = N + 1 + key[0];
  rson[r] = lson[r] = NIL;
  match_length = 0;
  for (;;) {
    if (cmp >= 0) {
      if (rson[p] != NIL)
        p = rson[p];
      else {
        rson[p] = r;
        dad[r] = p;
        return;
      }
    } else {
      if (lson[p] != NIL)
        p = lson[p];
      else {
        lson[p] = r;
        dad[r] = p;
        return;
      }
    }
    for (i = 1; i < F; i++)
      if ((cmp = key[i] - text_buf[p + i]) != 0) break;
    if (i > THRESHOLD) {
      if (i > match_length) {
        /* Stores the distance minus one: with r=100 and p=90 the position is 9, and the decoder
           adds the 1 back. */
        match_position = ((r - p) & (N - 1)) - 1;
        /* A full F-byte match ends the search, and r then takes p's place in the tree. */
        if ((match_length = i) >= F) break;
      }
      if (i == match_length) {
        /* Among equal lengths, the nearest earlier occurrence wins. */
        if ((c = ((r - p) & (N - 1)) - 1) < match_position) match_position = c;
      }
    }
  }
  dad[r] = dad[p];
  lson[r] = lson[p];
  rson[r] = rson[p];
  dad[lson[p]] = r;
  dad[rson[p]] = r;
  if (rson[dad[p]] == p)
    rson[dad[p]] = r;
  else
    lson[dad[p]] = r;
  dad[p] = NIL;
}

static void delete_node(int p) {
  int q;
  /* A position with no parent is not in any tree. */
  if (dad[p] == NIL) return;
  if (rson[p] == NIL)
    q = lson[p];
  else if (lson[p] == NIL)
    q = rson[p];
  else {
    /* With two children, the rightmost node of the left subtree replaces p. */
    q = lson[p];
    if (rson[q] != NIL) {
      do {
        q = rson[q];
      } while (rson[q] != NIL);
      rson[dad[q]] = lson[q];
      dad[lson[q]] = dad[q];
      lson[q] = lson[p];
      dad[lson[p]] = q;
    }
    rson[q] = rson[p];
    dad[rson[p]] = q;
  }
  dad[q] = dad[p];
  if (rson[dad[p]] == p)
    rson[dad[p]] = q;
  else
    lson[dad[p]] = q;
  dad[p] = NIL;
}

static void start_huff(void) {
  int i, j;
  for (i = 0; i < N_CHAR; i++) {
    freq[i] = 1;
    son[i] = (short)(i + T);
    prnt[i + T] = (short)i;
  }
  i = 0;
  j = N_CHAR;
  /* Each internal node j joins the next two unpaired nodes, which starts freq sorted in ascending
     order. */
  while (j <= R) {
    freq[j] = (unsigned short)(freq[i] + freq[i + 1]);
    son[j] = (short)i;
    prnt[i] = prnt[i + 1] = (short)j;
    i += 2;
    j++;
  }
  /* The 0xffff sentinel ends update's scan, and prnt[R] = 0 ends its climb at the root. */
  freq[T] = 0xffff;
  prnt[R] = 0;
}

static void reconst(void) {
  int i, j, k;
  unsigned f, l;
  j = 0;
  for (i = 0; i < T; i++) {
    if (son[i] >= T) {
      /* Halving rounds up, so no leaf count drops to zero. */
      freq[j] = (unsigned short)((freq[i] + 1) / 2);
      son[j] = son[i];
      j++;
    }
  }
  for (i = 0, j = N_CHAR; j < T; i += 2, j++) {
    k = i + 1;
    f = freq[j] = (unsigned short)(freq[i] + freq[k]);
    /* Walks back to the insertion point that keeps freq ascending. */
    for (k = j - 1; f < freq[k]; k--)
      ;
    k++;
    /* Counts bytes for memmove, since each element is 2 bytes wide. */
    l = (unsigned)(j - k) * 2;
    memmove(&freq[k + 1], &freq[k], l);
    freq[k] = (unsigned short)f;
    memmove(&son[k + 1], &son[k], l);
    son[k] = (short)i;
  }
  for (i = 0; i < T; i++) {
    if ((k = son[i]) >= T)
      prnt[k] = (short)i;
    else
      prnt[k] = prnt[k + 1] = (short)i;
  }
}

static void update(int c) {
  int i, j, k, l;
  if (freq[R] == MAX_FREQ) reconst();
  c = prnt[c + T];
  do {
    k = ++freq[c];
    /* Keeps freq ascending: with counts 5,5,5,6 from c, c becomes 6, the scan stops at c+3, and
       nodes c and c+2 swap their subtrees. */
    if ((unsigned)k > freq[l = c + 1]) {
      while ((unsigned)k > freq[++l])
        ;
      l--;
      freq[c] = freq[l];
      freq[l] = (unsigned short)k;
      i = son[c];
      prnt[i] = (short)l;
      if (i < T) prnt[i + 1] = (short)l;
      j = son[l];
      son[l] = (short)i;
      prnt[j] = (short)c;
      if (j < T) prnt[j + 1] = (short)c;
      son[c] = (short)j;
      c = l;
    }
  } while ((c = prnt[c]) != 0);
}

static void putcode(int l, unsigned c, FILE* out) {
  /* c arrives left-aligned. With putlen 5 and l 4, putlen becomes 9, the high byte goes out, and
     the one leftover bit moves to the top. */
  putbuf |= (unsigned short)(c >> putlen);
  if ((putlen += l) >= 8) {
    putc(putbuf >> 8, out);
    if ((putlen -= 8) >= 8) {
      putc(putbuf & 0xff, out);
      codesize += 2;
      putlen -= 8;
      putbuf = (unsigned short)(c << (l - putlen));
    } else {
      putbuf <<= 8;
      codesize++;
    }
  }
}

static void encode_char(unsigned c, FILE* out) {
  unsigned long code = 0;
  int len = 0, k = prnt[c + T];
  /* Climbs from the leaf to the root; the low bit of each node tells left or right, so the root's
     bit ends up first. */
  do {
    code >>= 1;
    if (k & 1) code |= 0x80000000UL;
    len++;
  } while ((k = prnt[k]) != R);
  /* A code longer than 16 bits goes out in two pieces. */
  if (len > 16) {
    putcode(16, (unsigned)(code >> 16) & 0xffff, out);
    putcode(len - 16, (unsigned)code & 0xffff, out);
  } else {
    putcode(len, (unsigned)(code >> 16) & 0xffff, out);
  }
  update((int)c);
}

static void encode_position(unsigned c, FILE* out) {
  /* The top 6 bits of the position take a code of 3 to 8 bits and the low 6 are sent raw: 100
     sends 0010, then 36. */
  unsigned i = c >> 6;
  putcode(p_len[i], (unsigned)p_code[i] << 8, out);
  putcode(6, (c & 0x3f) << 10, out);
}

static int read_byte(FILE* in) {
  int c = getc(in);
  if (c != EOF) crc = (unsigned short)((crc >> 8) ^ crctable[(crc ^ c) & 0xff]);
  return c;
}

unsigned long reference_lzhuf_encode(FILE* in, FILE* out, unsigned short* crc_out) {
  int i, c, len, r, s, last_match_length;
  make_tables();
  start_huff();
  init_tree();
  putbuf = 0;
  putlen = 0;
  codesize = 0;
  crc = 0;
  memset(text_buf, 0, sizeof text_buf);
  s = 0;
  /* The first F input bytes sit at the end of the window, and spaces fill the rest. */
  r = N - F;
  for (i = s; i < r; i++) text_buf[i] = ' ';
  for (len = 0; len < F && (c = read_byte(in)) != EOF; len++) text_buf[r + len] = (unsigned char)c;
  if (len == 0) {
    *crc_out = crc;
    return 0;
  }
  /* Inserts the strings before r so that leading spaces can match the prefilled window. */
  for (i = 1; i <= F; i++) insert_node(r - i);
  insert_node(r);
  do {
    /* Near the end of input a match cannot reach past the bytes that remain. */
    if (match_length > len) match_length = len;
    if (match_length <= THRESHOLD) {
      match_length = 1;
      encode_char(text_buf[r], out);
    } else {
      /* Length 3 is sent as 256 and length 60 as 313. */
      encode_char(255 - THRESHOLD + match_length, out);
      encode_position(match_position, out);
    }
    last_match_length = match_length;
    for (i = 0; i < last_match_length && (c = read_byte(in)) != EOF; i++) {
      delete_node(s);
      text_buf[s] = (unsigned char)c;
      if (s < F - 1) text_buf[s + N] = (unsigned char)c;
      s = (s + 1) & (N - 1);
      r = (r + 1) & (N - 1);
      insert_node(r);
    }
    /* Past end of input the window keeps sliding; len counts the bytes still to code, and a node
       is inserted only while some remain. */
    while (i++ < last_match_length) {
      delete_node(s);
      s = (s + 1) & (N - 1);
      r = (r + 1) & (N - 1);
      if (--len) insert_node(r);
    }
  } while (len > 0);
  /* The last partial byte goes out padded with zero bits. */
  if (putlen) {
    putc(putbuf >> 8, out);
    codesize++;
  }
  *crc_out = crc;
  return codesize;
}

static unsigned getbuf;
static unsigned char getlen;

static int get_bit(FILE* in) {
  int i;
  /* Refills until more than 8 bits are held; reads past the end supply zero bits. */
  while (getlen <= 8) {
    if ((i = getc(in)) < 0) i = 0;
    getbuf |= (unsigned)i << (8 - getlen);
    getlen += 8;
  }
  i = (getbuf & 0x8000) != 0;
  getbuf = (getbuf << 1) & 0xffff;
  getlen--;
  return i;
}

static int get_byte(FILE* in) {
  unsigned i;
  while (getlen <= 8) {
    int b = getc(in);
    if (b < 0) b = 0;
    getbuf |= (unsigned)b << (8 - getlen);
    getlen += 8;
  }
  i = getbuf;
  getbuf = (getbuf << 8) & 0xffff;
  getlen -= 8;
  return (int)(i >> 8);
}

static int decode_char(FILE* in) {
  /* Starts at the root; bit 0 picks son[c] and bit 1 picks son[c] + 1 until a leaf is reached. */
  unsigned c = (unsigned)son[R];
  while (c < T) c = (unsigned)son[c + (unsigned)get_bit(in)];
  c -= T;
  update((int)c);
  return (int)c;
}

static int decode_position(FILE* in) {
  unsigned i, j, c;
  i = (unsigned)get_byte(in);
  c = (unsigned)d_code[i] << 6;
  j = d_len[i];
  while (j--) i = (i << 1) + (unsigned)get_bit(in);
  return (int)(c | (i & 0x3f));
}

unsigned short reference_lzhuf_decode(FILE* in, FILE* out, unsigned long size) {
  int i, j, k, r, c;
  unsigned long count;
  unsigned short out_crc = 0;
  make_tables();
  start_huff();
  getbuf = 0;
  getlen = 0;
  memset(text_buf, 0, sizeof text_buf);
  /* Matches the encoder's initial window, so early references to spaces resolve the same way. */
  for (i = 0; i < N - F; i++) text_buf[i] = ' ';
  r = N - F;
  for (count = 0; count < size;) {
    c = decode_char(in);
    if (c < 256) {
      putc(c, out);
      out_crc = (unsigned short)((out_crc >> 8) ^ crctable[(out_crc ^ c) & 0xff]);
      text_buf[r++] = (unsigned char)c;
      r &= (N - 1);
      count++;
    } else {
      i = (r - decode_position(in) - 1) & (N - 1);
      j = c - 255 + THRESHOLD;
      /* Stops inside a match once size bytes have been written. */
      for (k = 0; k < j && count < size; k++) {
        c = text_buf[(i + k) & (N - 1)];
        putc(c, out);
        out_crc = (unsigned short)((out_crc >> 8) ^ crctable[(out_crc ^ c) & 0xff]);
        text_buf[r++] = (unsigned char)c;
        r &= (N - 1);
        count++;
      }
    }
  }
  return out_crc;
}
