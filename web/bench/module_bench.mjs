// The module's figures in Node, by hand (not a test): how long a plan takes
// (plan_fields, plan_file) and the copy text and the CSV made on request
// (report_text, csv_bytes), for the README's roster, 100,000 names, a
// 3,000,000-character name and a 50 MB roster file, on this machine's CPU.
//   cd web && node bench/module_bench.mjs [--runs 5]
// Uses MISSION_PLANNER_CORE or MISSION_PLANNER_PAGE_DIR like the tests.
import { createRequire } from 'node:module';
import { coreModule, readmeRoster } from '../test/helpers.mjs';

const require = createRequire(import.meta.url);
const at = process.argv.indexOf('--runs');
const runs = at > 0 ? Number(process.argv[at + 1]) : 5;

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};
const names = (count, prefix) => Array.from({ length: count }, (_, i) => `${prefix}${i}`).join(' ');
// About 50 MB: 3,700,000 names of the 이름N kind in one group.
const bigFile = () => new TextEncoder().encode(`${names(3_700_000, '이름')} 0\n0\n0\n0\n0\n0\n`);

const cases = [
  ['the README roster', () => readmeRoster.map((group) => group.join(' '))],
  ['100,000 names', () => [names(20000, '궁'), names(20000, '도'), names(20000, '해'), names(20000, '전'),
    names(10000, '법'), names(10000, '제')]],
  ['a 3,000,000-character name', () => ['가'.repeat(3_000_000), 'b', '', '', '', '']],
];

const core = await require(coreModule)();
const time = (fn) => {
  const start = performance.now();
  const value = fn();
  return [performance.now() - start, value];
};
const row = (what, ms) => console.log(`${what.padEnd(48)} ${ms.toFixed(0).padStart(6)} ms`);

for (const [name, make] of cases) {
  const fields = make();
  const plans = [];
  const reports = [];
  const csvs = [];
  for (let i = 0; i < runs; i++) {
    const [planned, result] = time(() => core.plan_fields(fields, false));
    if (!result.planned) throw new Error(`${name}: ${result.error}`);
    plans.push(planned);
    reports.push(time(() => core.report_text(result.fields, false))[0]);
    csvs.push(time(() => core.csv_bytes(result.fields, false))[0]);
  }
  row(`${name}: plan_fields`, median(plans));
  row(`${name}: report_text on request`, median(reports));
  row(`${name}: csv_bytes on request`, median(csvs));
}
const file = bigFile();
const filePlans = [];
for (let i = 0; i < Math.min(runs, 3); i++) {
  const [planned, result] = time(() => core.plan_file(file, false));
  if (!result.planned) throw new Error(`the 50 MB file: ${result.error}`);
  filePlans.push(planned);
}
row(`a ${(file.length / 1e6).toFixed(1)} MB file of 3,700,000 names: plan_file`, median(filePlans));
