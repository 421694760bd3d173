#include "converter/block_tree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "archive_builder.h"
#include "common/mathfn.h"
#include "converter/jwsunit.h"

namespace {

TEntJwwBlockRef Ref(std::uint32_t number, double x = 0, double y = 0, double angle = 0,
                    double sx = 1, double sy = 1) {
  TEntJwwBlockRef r;
  r.header = SampleHeader(static_cast<int>(number));
  r.x = x;
  r.y = y;
  r.scale_x = sx;
  r.scale_y = sy;
  r.angle = angle;
  r.block_number = number;
  return r;
}

TEntJwwBlockDef2 Def(std::uint32_t number, std::vector<TEntJwwBlockRef> refs = {}) {
  TEntJwwBlockDef2 d;
  d.header = SampleHeader(100 + static_cast<int>(number));
  d.block_number = number;
  d.name = std::to_string(number);
  d.name.insert(0, 1, 'D');
  for (const TEntJwwBlockRef& r : refs) {
    d.entities.order.push_back(
        {kJwBlockRef, static_cast<std::int32_t>(d.entities.block_refs.size())});
    d.entities.block_refs.push_back(r);
  }
  return d;
}

JwFigure Figure(std::vector<TEntJwwBlockRef> top, std::vector<TEntJwwBlockDef2> defs) {
  JwFigure f;
  f.entities.block_refs = std::move(top);
  f.block_definitions = std::move(defs);
  return f;
}

std::vector<std::int32_t> UsedIndices(const JwFigure& f) {
  std::vector<std::int32_t> used;
  for (const TEntJwwBlockDef2& d : f.block_definitions) used.push_back(d.used_index);
  return used;
}

TEST(BuildBlockTree, TopLevelReferenceTakesRotationAndScales) {
  JwFigure f = Figure({Ref(1, 10, 20, std::numbers::pi / 2, 2, 3)}, {Def(1)});
  BuildBlockTree(f);
  ASSERT_EQ(f.block_instances.size(), 1u);
  const TEntJwwBlockTree& t = f.block_instances[0];
  EXPECT_NEAR(t.m11, 0, 1e-15);
  EXPECT_EQ(t.m12, -3);
  EXPECT_EQ(t.m21, 2);
  EXPECT_NEAR(t.m22, 0, 1e-15);
  EXPECT_EQ(t.translate_x, 10);
  EXPECT_EQ(t.translate_y, 20);
  EXPECT_EQ(t.header, SampleHeader(1));
  EXPECT_EQ(t.depth, 0);
  EXPECT_EQ(t.parent, -1);
  EXPECT_EQ(t.definition_index, 0);
  EXPECT_EQ(f.used_definition_count, 1);
}

// A nested instance composes its parent's transform with its own: the parent
// turned by 90 degrees at (10, 10), the nested reference at (1, 0) scaled by
// 2 along x and 5 along y.
TEST(BuildBlockTree, NestedInstanceComposesTheTransforms) {
  JwFigure f =
      Figure({Ref(1, 10, 10, std::numbers::pi / 2)}, {Def(1, {Ref(2, 1, 0, 0, 2, 5)}), Def(2)});
  BuildBlockTree(f);
  ASSERT_EQ(f.block_instances.size(), 2u);
  const TEntJwwBlockTree& t = f.block_instances[1];
  EXPECT_NEAR(t.translate_x, 10, 1e-15);
  EXPECT_EQ(t.translate_y, 11);
  EXPECT_NEAR(t.m11, 0, 1e-15);
  EXPECT_EQ(t.m12, -5);
  EXPECT_EQ(t.m21, 2);
  EXPECT_NEAR(t.m22, 0, 1e-15);
  // Attributes of the definition that holds the nested reference.
  EXPECT_EQ(t.header, f.block_definitions[0].header);
  EXPECT_EQ(t.depth, 1);
  EXPECT_EQ(t.parent, 0);
  EXPECT_EQ(t.block_number, 2u);
  EXPECT_EQ(t.definition_index, 1);
}

// The composed matrix is evaluated term by term as k * N; a different order
// of the products can differ in the last bit, which the output would show.
TEST(BuildBlockTree, ComposedMatrixIsEvaluatedTermByTerm) {
  const double a = 0.3, b = 1.1;
  JwFigure f =
      Figure({Ref(1, 0.1, 0.2, a, 1.7, 0.3)}, {Def(1, {Ref(2, 0.7, 0.9, b, 0.6, 2.3)}), Def(2)});
  BuildBlockTree(f);
  ASSERT_EQ(f.block_instances.size(), 2u);
  const double k11 = Cos(a) * 1.7, k12 = -Sin(a) * 0.3, k21 = Sin(a) * 1.7, k22 = Cos(a) * 0.3;
  const double n11 = Cos(b) * 0.6, n12 = -Sin(b) * 2.3, n21 = Sin(b) * 0.6, n22 = Cos(b) * 2.3;
  const TEntJwwBlockTree& t = f.block_instances[1];
  EXPECT_EQ(t.m11, k11 * n11 + k12 * n21);
  EXPECT_EQ(t.m12, k11 * n12 + k12 * n22);
  EXPECT_EQ(t.m21, k21 * n11 + k22 * n21);
  EXPECT_EQ(t.m22, k21 * n12 + k22 * n22);
  EXPECT_EQ(t.translate_x, 0.1 + (k11 * 0.7 + k12 * 0.9));
  EXPECT_EQ(t.translate_y, 0.2 + (k21 * 0.7 + k22 * 0.9));
}

TEST(BuildBlockTree, MarksUsedDefinitionsAndNumbersThemInArrayOrder) {
  struct Case {
    const char* name;
    std::vector<TEntJwwBlockRef> top;
    std::vector<TEntJwwBlockDef2> defs;
    std::vector<std::int32_t> used;
    std::size_t instances;
  };
  const std::vector<Case> cases = {
      {"reached only through another", {Ref(3)}, {Def(1), Def(2), Def(3, {Ref(2)})}, {-1, 0, 1}, 2},
      {"duplicate numbers resolve to the first", {Ref(5)}, {Def(5), Def(5)}, {0, -1}, 1},
      {"no top-level reference", {}, {Def(1), Def(2, {Ref(1)})}, {-1, -1}, 0},
      {"missing definition", {Ref(9), Ref(1)}, {Def(1)}, {0}, 2},
      {"numbers far apart, duplicates among them",
       {Ref(4294967295u), Ref(3 * 20753)},
       {Def(3 * 20753), Def(4294967295u), Def(20753), Def(4294967295u), Def(0)},
       {0, 1, -1, -1, -1},
       2},
      {"two paths to one definition",
       {Ref(1), Ref(2)},
       {Def(1, {Ref(3)}), Def(2, {Ref(3)}), Def(3)},
       {0, 1, 2},
       4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JwFigure f = Figure(c.top, c.defs);
    BuildBlockTree(f);
    EXPECT_EQ(UsedIndices(f), c.used);
    std::int32_t used = 0;
    for (std::int32_t u : c.used) used += u >= 0;
    EXPECT_EQ(f.used_definition_count, used);
    EXPECT_EQ(f.block_instances.size(), c.instances);
    for (const TEntJwwBlockDef2& d : f.block_definitions) EXPECT_EQ(d.used, d.used_index >= 0);
  }
  JwFigure missing = Figure({Ref(9)}, {Def(1)});
  BuildBlockTree(missing);
  EXPECT_EQ(missing.block_instances[0].definition_index, -1);
}

// A definition that reaches itself is expanded once per chain, not forever.
TEST(BuildBlockTree, DefinitionsThatReachThemselvesEndTheWalk) {
  struct Case {
    const char* name;
    std::vector<TEntJwwBlockDef2> defs;
    std::size_t instances;
  };
  const std::vector<Case> cases = {
      {"itself", {Def(1, {Ref(1)})}, 1},
      {"through another", {Def(1, {Ref(2)}), Def(2, {Ref(1)})}, 2},
      {"through two, twice each",
       {Def(1, {Ref(2), Ref(2)}), Def(2, {Ref(3)}), Def(3, {Ref(1), Ref(1)})},
       5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JwFigure f = Figure({Ref(1)}, c.defs);
    BuildBlockTree(f);
    EXPECT_EQ(f.block_instances.size(), c.instances);
    for (const TEntJwwBlockDef2& d : f.block_definitions) EXPECT_TRUE(d.used);
  }
}

// A definition that refers to itself many times, referenced many times at
// the top level: every reference looked at counts against the bound,
// whether it is expanded or skipped as reaching itself.
TEST(BuildBlockTree, SkippedReferencesCountAgainstTheBound) {
  constexpr std::size_t kTop = 2000;
  constexpr std::size_t kSelf = 2000;
  JwFigure f = Figure(std::vector<TEntJwwBlockRef>(kTop, Ref(1)),
                      {Def(1, std::vector<TEntJwwBlockRef>(kSelf, Ref(1))), Def(2)});
  EXPECT_LE(BuildBlockTree(f), kMaxBlockInstances);
  EXPECT_EQ(f.block_instances.size(), kTop);
  EXPECT_EQ(UsedIndices(f), (std::vector<std::int32_t>{0, -1}));
}

// Twelve definitions each referencing the next ten times would make 10^12
// instances; the tree stops at its bound and still marks every definition.
TEST(BuildBlockTree, FanOutIsBoundedAndStillMarksEveryDefinition) {
  std::vector<TEntJwwBlockDef2> defs;
  for (std::uint32_t i = 1; i <= 12; ++i) {
    std::vector<TEntJwwBlockRef> refs;
    if (i < 12) refs.assign(10, Ref(i + 1, 1, 0));
    defs.push_back(Def(i, refs));
  }
  JwFigure f = Figure({Ref(1)}, defs);
  BuildBlockTree(f);
  EXPECT_EQ(f.block_instances.size(), kMaxBlockInstances);
  EXPECT_EQ(f.used_definition_count, 12);
  EXPECT_EQ(f.block_definitions.back().used_index, 11);
}

TEST(BuildBlockTree, ChainDeeperThanTheBoundStopsExpanding) {
  std::vector<TEntJwwBlockDef2> defs;
  const std::uint32_t n = kMaxBlockDepth + 5;
  for (std::uint32_t i = 1; i <= n; ++i) {
    defs.push_back(i < n ? Def(i, {Ref(i + 1)}) : Def(i));
  }
  JwFigure f = Figure({Ref(1)}, defs);
  BuildBlockTree(f);
  EXPECT_EQ(f.block_instances.size(), static_cast<std::size_t>(kMaxBlockDepth) + 1);
  EXPECT_EQ(f.block_instances.back().depth, kMaxBlockDepth);
  EXPECT_EQ(f.used_definition_count, static_cast<std::int32_t>(n));
}

// Through the reader: a file whose definitions reference themselves loads
// and marks them, and the output's "BD" count follows.
TEST(BuildBlockTree, RunsAfterEveryLoad) {
  ArchiveBuilder b(600);
  b.JwsHead(0, 0).Count(1).Add(Ref(4));
  b.Count(3).BlockDefinition(3, "unused", 0);
  b.BlockDefinition(4, "self", 2).Add(Ref(4)).Add(Ref(5));
  b.BlockDefinition(5, "nested", 0);
  TJwsData data;
  ASSERT_TRUE(data.LoadFromBytes(b.bytes));
  EXPECT_EQ(UsedIndices(data.figure), (std::vector<std::int32_t>{-1, 0, 1}));
  EXPECT_EQ(data.figure.block_instances.size(), 2u);
  // Cut short inside the second definition: the tree is still built over
  // what was read.
  TJwsData cut;
  ASSERT_FALSE(cut.LoadFromBytes(std::string_view(b.bytes).substr(0, b.bytes.size() - 10)));
  EXPECT_EQ(UsedIndices(cut.figure), (std::vector<std::int32_t>{-1, 0}));
}

}  // namespace
