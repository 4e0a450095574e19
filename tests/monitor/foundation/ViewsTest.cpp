#include "monitor/foundation/DatabaseConnection.h"
#include "tests/monitor/foundation/FoundationFixture.h"

namespace {

class ViewsTest : public FoundationTest {
 protected:
  // Queues rows (fecha, importe, id1, id2, idcaja, vendedor); "NULL" stands for no value.
  void queue(const std::string& values) {
    modQZ::ConexionBD().execute(
        "INSERT INTO Cola (fecha, importe, id1, id2, idcaja, vendedor, formapago, terminal) VALUES " + values);
  }

  // The views' rows beside the rows python3 works out itself from the queue.
  std::string compareViews() {
    return runPython(R"py(
import sqlite3, sys
from collections import defaultdict
db = sqlite3.connect(sys.argv[1])
rows = db.execute("SELECT * FROM Cola").fetchall()
names = [d[0] for d in db.execute("SELECT * FROM Cola").description]
cola = [dict(zip(names, r)) for r in rows]
fold = lambda t: t.lower() if isinstance(t, str) else t
def groups(keys):
    found = defaultdict(list)
    for row in cola:
        found[tuple(fold(row[k]) for k in keys)].append(row)
    return [g for g in found.values() if sum(r["idcaja"] is not None for r in g) > 1]
def joined(row):
    return None if row["id1"] is None or row["id2"] is None else row["id1"] + " " + row["id2"]
pair_groups = groups(["id1", "id2"])
keys = {joined(g[0]) for g in pair_groups} - {None}
expected = {
    "v_cola_agrupar_id": [tuple(r.values()) for r in cola if joined(r) in keys],
    "v_cola_grupos_id": [(g[0]["id1"], g[0]["id2"], sum(r["importe"] for r in g)) for g in pair_groups],
    "v_cola_grupos_quenlido": [(g[0]["fecha"], g[0]["vendedor"], g[0]["formapago"], g[0]["terminal"],
                                sum(r["importe"] for r in g))
                               for g in groups(["fecha", "vendedor", "formapago", "terminal"])],
}
for view, rows in expected.items():
    actual = sorted(db.execute("SELECT * FROM " + view).fetchall(), key=repr)
    rows = sorted(rows, key=repr)
    print(view, "equal" if actual == rows else f"differ: {actual} != {rows}", len(rows))
)py", databaseFile().string());
  }
};

}  // namespace

TEST_F(ViewsTest, TheViewsGroupTheQueueAsTheirQueriesSay) {
  openDatabase();
  queue(
      "('2025-01-31 10:00:00', 1000, 'T1', 'A', 1, 'ana', 'efectivo', 'tpv1'),"
      "('2025-01-31 10:00:00', -250, 'T1', 'A', 2, 'ana', 'efectivo', 'tpv1'),"
      "('2025-01-31 10:05:00', 300, 'T1', 'A', 3, 'luis', 'tarjeta', 'tpv2'),"
      "('2025-01-31 10:06:00', 700, 'T2', 'B', 1, 'luis', 'tarjeta', 'tpv2'),"
      "('2025-01-31 10:07:00', 100, 'T3', NULL, 1, 'eva', 'efectivo', 'tpv1'),"
      "('2025-01-31 10:07:00', 150, 'T3', NULL, 2, 'eva', 'efectivo', 'tpv1'),"
      "('2025-01-31 10:08:00', 90, 'T4', 'C', 1, 'eva', 'efectivo', 'tpv1'),"
      "('2025-01-31 10:08:00', 95, 'T4', 'C', NULL, 'eva', 'efectivo', 'tpv1')");
  EXPECT_EQ(compareViews(),
            "v_cola_agrupar_id equal 3\n"
            "v_cola_grupos_id equal 2\n"
            "v_cola_grupos_quenlido equal 2\n");
}

// The first view matches orders by the text id1 + " " + id2, so a pair that joins into the
// same text as a real group is listed with it.
TEST_F(ViewsTest, APairJoiningIntoAGroupsTextIsListedWithIt) {
  openDatabase();
  queue(
      "('2025-01-31 10:00:00', 10, 'a b', 'c', 1, 'x', 'y', 'z'),"
      "('2025-01-31 10:01:00', 20, 'a b', 'c', 2, 'x', 'y', 'z'),"
      "('2025-01-31 10:02:00', 40, 'a', 'b c', 3, 'x', 'y', 'z')");
  Statement listed = modQZ::ConexionBD().prepare("SELECT count(*), sum(importe) FROM v_cola_agrupar_id");
  ASSERT_TRUE(listed.step());
  EXPECT_EQ(listed.integer(0), 3);
  EXPECT_EQ(listed.integer(1), 70);
}

// Grouping ignores case, but the listing compares the joined text exactly: of two twins
// spelled in different cases only one is listed, though both form the group.
TEST_F(ViewsTest, ATwinInAnotherCaseIsGroupedButNotListed) {
  openDatabase();
  queue(
      "('2025-01-31 10:00:00', 10, 'ABC', 'x', 1, 'v', 'f', 't'),"
      "('2025-01-31 10:01:00', 20, 'abc', 'x', 2, 'v', 'f', 't')");
  Statement group = modQZ::ConexionBD().prepare("SELECT count(*), sum(SumaGrupo) FROM v_cola_grupos_id");
  ASSERT_TRUE(group.step());
  EXPECT_EQ(group.integer(0), 1);
  EXPECT_EQ(group.integer(1), 30);
  Statement listed = modQZ::ConexionBD().prepare("SELECT count(*) FROM v_cola_agrupar_id");
  ASSERT_TRUE(listed.step());
  EXPECT_EQ(listed.integer(0), 1);
}
