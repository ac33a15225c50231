// Defines a name that clash_b.cpp defines too: the two cannot be read as one unit.
namespace {
int shared_helper() {
  return 1;
}
}  // namespace

int clash_a() {
  return shared_helper();
}
