// Defines shared_helper as clash_a.cpp does, and has one finding.
namespace {
int shared_helper() {
  return 2;
}
}  // namespace

typedef int fixture_number;

fixture_number clash_b() {
  return shared_helper();
}
