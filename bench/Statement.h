// A large bank statement for the import benchmarks, made from a budget, and the
// large budget it is made from, shared by the benchmarks that need both; and the
// register benchmarks' search queries.
//
// Every line of the budget, in order (date, payee, amount), plus, as every third
// line, one the budget does not have; each with a 40-character reference and a
// running balance, comma-separated, payees quoted. From the large budget: 299,999
// lines, 28.6 MB. Deterministic.
#pragma once

#include "support/Generator.h"
#include "core/Model.h"

#include <string>
#include <vector>

namespace zentavo::bench {

std::string makeStatement(const Budget& budget);

// The generator's large budget, made once per run, and its last day with data.
const Budget& largeBudget();
inline constexpr Day largeBudgetLastDay{2026, 12, 15};

// The budget with every line moved into its first account (transfers becoming
// plain lines) and no remembered statement columns: from the large budget, an
// account of 200,000 lines to import into.
Budget oneAccountBudget(Budget budget);

// Queries typed into a register's search: ones that match most lines ("c"), some
// ("market", "needs a category"), none ("zq"), or meet the amount texts.
inline const std::vector<std::string> searchQueries{"c", "market", "zq", "needs a category", "12.5", "-$1,2", "7"};

} // namespace zentavo::bench
