// Stands with clash_a.cpp, after it; its one finding must still be named at its own line.
int* no_pointer() {
  return 0;
}
