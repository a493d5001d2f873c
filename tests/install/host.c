/* A C host linked against the installed library, as a program built with pkg-config or
 * find_package(tplmerge) is: it opens the work folder of its argument, sets a sample
 * context and prints three answers with their kinds. */
#include <stdio.h>
#include <string.h>

#include "tplmerge.h"

static int ask(const char* name) {
  char buf[4096] = "unberuehrt";
  int kind = -1;
  if (!GetText(name, buf, &kind)) {
    printf("%s: false\n", name);
    return 1;
  }
  /* The answer's lines end with CR LF; one line is shown without it. */
  size_t n = strlen(buf);
  if (n >= 2 && buf[n - 2] == '\r' && buf[n - 1] == '\n') buf[n - 2] = '\0';
  printf("%s: %d |%s|\n", name, kind, buf);
  return 0;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: host WORK_FOLDER\n");
    return 2;
  }
  char buf[16] = "unberuehrt";
  int kind = -1;
  printf("before OpenDB: %d\n", GetText("#DUPLIKAT#", buf, &kind) ? 1 : 0);
  if (!OpenDB(argv[1])) {
    printf("OpenDB: false\n");
    CloseDB();
    return 1;
  }
  if (!SetData(0, 0, "abr1", 0, 0, "")) {
    printf("SetData: false\n");
    CloseDB();
    return 1;
  }
  int failed = ask("#<Zahn>#") + ask("#DUPLIKAT#") + ask("#AbrName#");
  CloseDB();
  return failed == 0 ? 0 : 1;
}
