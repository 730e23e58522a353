// Throughput of the command-line front end on 10^6 rows against the same
// rows through the matrix call's row loop, as a ratio within one run, and
// where the front end's time goes: reading the numbers, running the cases,
// writing the numbers (each on one thread, as a share of the run of a row).
// With the Python package built, velmoran.cases on the same rows too.
//
//   velmoran_cli_bench BUILD_DIR [ROWS] [OTHER_VELMORAN07]
//
// OTHER_VELMORAN07, a build of the command from another commit, is run in
// turn with this one on the same rows. Each figure is given on all threads
// (VELMORAN_THREADS, else the CPUs) and on four, where these differ.
//
// Every figure is the best of three runs; the machine is shared, so only
// the ratios within one run mean anything.
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "cli/case_lines.hpp"
#include "protocol/call_arguments.hpp"
#include "protocol/matrix_runner.hpp"

using namespace velmoran;

namespace {

using Clock = std::chrono::steady_clock;

template <class F>
double best_seconds(F&& f, int runs = 3) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        const Clock::time_point t0 = Clock::now();
        f();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
    }
    return best;
}

// Sand cases over the range of the model's use: every formula, currents
// and waves from none to strong in any direction, silt to coarse sand.
std::vector<double> random_rows(std::size_t n) {
    std::mt19937_64 rng(2026);
    auto u = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    std::vector<double> rows(n * MIN_CASE_FIELDS);
    for (std::size_t r = 0; r < n; ++r) {
        double* x = &rows[r * MIN_CASE_FIELDS];
        const bool waves = u(0, 1) < 0.7;
        x[0] = 1 + static_cast<int>(u(0, 5));
        x[1] = u(2, 50);
        x[2] = u(0, 1) < 0.8 ? u(0, 1.5) : 0.0;
        x[3] = u(0.3, 3);
        x[4] = u(0, 360);
        x[5] = waves ? u(0.1, 0.5) * x[1] * 0.4 : 0.0;
        x[6] = waves ? u(3, 14) : 0.0;
        x[7] = u(0, 360);
        x[8] = std::exp(u(std::log(6e-5), std::log(2e-3)));
        x[9] = 0;
        x[10] = 0;
        x[11] = u(0, 1) < 0.9 ? 0.0 : u(-10, 10);
        x[12] = 2650;
        x[13] = u(0, 38);
        x[14] = u(0, 30);
    }
    return rows;
}

std::string shell_quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

bool run_command(const std::string& command) {
    const int status = std::system(command.c_str());
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s BUILD_DIR [ROWS] [OTHER_VELMORAN07]\n", argv[0]);
        return 2;
    }
    const std::string build = argv[1];
    const std::size_t n = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1000000;
    const std::string other = argc > 3 ? argv[3] : "";
    const int threads = requested_thread_count().count;
    char dir_template[] = "/tmp/velmoran-cli-bench-XXXXXX";
    if (!mkdtemp(dir_template)) return 1;
    const std::string dir = dir_template;
    const std::string csv = dir + "/rows.csv", raw = dir + "/rows.f64";

    // The rows, as a file of text and as raw doubles for Python.
    const std::vector<double> rows = random_rows(n);
    std::vector<char> text;
    text.reserve(n * 200);
    std::vector<std::size_t> line_start(n + 1);
    char number[MAX_NUMBER_WIDTH];
    for (std::size_t r = 0; r < n; ++r) {
        line_start[r] = text.size();
        for (int c = 0; c < MIN_CASE_FIELDS; ++c) {
            const char* end = write_number(number, rows[r * MIN_CASE_FIELDS + c]);
            text.insert(text.end(), static_cast<const char*>(number), end);
            text.push_back(c + 1 < MIN_CASE_FIELDS ? ',' : '\n');
        }
    }
    line_start[n] = text.size();
    if (std::FILE* f = std::fopen(csv.c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    if (std::FILE* f = std::fopen(raw.c_str(), "wb")) {
        std::fwrite(rows.data(), sizeof(double), rows.size(), f);
        std::fclose(f);
    }

    // Reading the numbers, one thread.
    std::vector<double> in1(n * IN1_SIZE);
    const CaseColumns columns = positional_columns();
    const double parse = best_seconds([&] {
        for (std::size_t r = 0; r < n; ++r) {
            const std::string_view line(text.data() + line_start[r], line_start[r + 1] - line_start[r] - 1);
            read_case_line(line, columns, &in1[r * IN1_SIZE]);
        }
    });

    // The matrix call's row loop on one thread (on all, and on four, below).
    CallBuffers buffers;
    std::memset(&buffers, 0, sizeof buffers);
    buffers.matrix = true;
    buffers.case_count = n;
    RowInputs inputs;
    for (int c = 0; c < MATRIX_IN1_COLUMNS; ++c) {
        inputs.columns[c] = in1.data() + c;
        inputs.steps[c] = IN1_SIZE;
    }
    std::vector<double> out(n * (OUT1_SIZE + OUT2_SIZE));
    const RowOutputs outputs = matrix_row_outputs(n, out.data(), out.data() + n * OUT1_SIZE);
    const std::size_t n_one = std::max<std::size_t>(1, n / 20);
    const double matrix_one =
        best_seconds([&] { run_case_rows(buffers, inputs, n_one, outputs, 1); }) * (double(n) / n_one);

    // Writing the numbers of every row, one thread.
    run_case_rows(buffers, inputs, n, outputs, threads);
    std::vector<char> line(MAX_OUTPUT_LINE);
    std::size_t written = 0;
    const double print = best_seconds([&] {
        double o1[OUT1_SIZE], o2[OUT2_SIZE];
        for (std::size_t r = 0; r < n; ++r) {
            for (int c = 0; c < OUT1_SIZE; ++c) o1[c] = outputs.out1[c][r];
            for (int c = 0; c < OUT2_SIZE; ++c) o2[c] = outputs.out2[c][r];
            written += write_output_line(line.data(), o1, o2) - line.data();
        }
    });

    // The command itself, file to file and file to /dev/null, on all
    // threads and on four, and the other build beside it (run in turn with
    // this one, so that both see the same load).
    const std::string cli = shell_quote(build + "/velmoran07");
    const std::string out_file = shell_quote(dir + "/out.csv");
    bool ok = true;
    auto command = [&](const std::string& program, int t, const std::string& to) {
        return "VELMORAN_THREADS=" + std::to_string(t) + " " + program + " " + shell_quote(csv) + " > " + to;
    };
    struct Row {
        int threads;
        double matrix = 1e300, cli_file = 1e300, cli_null = 1e300, other_file = 1e300;
        double python = 0;  // rows/s, 0 when not measured
    };
    std::vector<Row> table = {{threads}};
    if (threads != 4) table.push_back({4});
    for (Row& row : table) {
        const int t = row.threads;
        row.matrix = best_seconds([&] { run_case_rows(buffers, inputs, n, outputs, t); });
        for (int rep = 0; rep < 3; ++rep) {
            row.cli_file = std::min(row.cli_file, best_seconds([&] { ok &= run_command(command(cli, t, out_file)); }, 1));
            row.cli_null = std::min(row.cli_null, best_seconds([&] { ok &= run_command(command(cli, t, "/dev/null")); }, 1));
            if (!other.empty())
                row.other_file = std::min(row.other_file, best_seconds([&] {
                    ok &= run_command(command(shell_quote(other), t, out_file));
                }, 1));
        }
    }
    const double cli_one = best_seconds([&] { ok &= run_command(command(cli, 1, "/dev/null")); }, 1);
    const double other_one =
        other.empty() ? 0 : best_seconds([&] { ok &= run_command(command(shell_quote(other), 1, "/dev/null")); }, 1);

    // velmoran.cases on the same rows, when the package is built.
    const std::string py = build + "/python";
    const std::string script =
        "import sys, time, numpy as np, velmoran\n"
        "rows = np.fromfile(sys.argv[1]).reshape(-1, 15)\n"
        "for t in sys.argv[2:]:\n"
        "    best = 1e300\n"
        "    for _ in range(3):\n"
        "        s = time.perf_counter(); velmoran.cases(rows, threads=int(t))\n"
        "        best = min(best, time.perf_counter() - s)\n"
        "    print(len(rows) / best)\n";
    std::string thread_args;
    for (const Row& row : table) {
        thread_args += ' ';
        thread_args += std::to_string(row.threads);
    }
    bool python_built = false;
    if (std::FILE* f = std::fopen((dir + "/cases.py").c_str(), "w")) {
        std::fputs(script.c_str(), f);
        std::fclose(f);
        const std::string run_python = "PYTHONPATH=" + shell_quote(py) + " /usr/bin/python3 " +
                                       shell_quote(dir + "/cases.py") + " " + shell_quote(raw) + thread_args +
                                       " 2>/dev/null";
        if (std::FILE* p = popen(run_python.c_str(), "r")) {
            python_built = true;
            for (Row& row : table)
                if (std::fscanf(p, "%lf", &row.python) != 1) python_built = false;
            if (pclose(p) != 0) python_built = false;
        }
    }

    std::printf("velmoran07 against the matrix call's row loop and velmoran.cases, %zu rows "
                "(best of 3; rows/s)\n", n);
    for (const Row& row : table) {
        std::printf("  %d threads\n", row.threads);
        std::printf("    matrix row loop                 %10.0f\n", n / row.matrix);
        std::printf("    velmoran07 file > file          %10.0f  (%.2f of the matrix loop)\n",
                    n / row.cli_file, row.matrix / row.cli_file);
        std::printf("    velmoran07 file > /dev/null     %10.0f  (%.2f of the matrix loop)\n",
                    n / row.cli_null, row.matrix / row.cli_null);
        if (!other.empty())
            std::printf("    other velmoran07 file > file    %10.0f  (this one %.2f times it)\n",
                        n / row.other_file, row.other_file / row.cli_file);
        if (python_built)
            std::printf("    velmoran.cases (Python)         %10.0f  (velmoran07 file > file: %.2f of it)\n",
                        row.python, n / row.cli_file / row.python);
    }
    std::printf("  1 thread\n");
    std::printf("    matrix row loop                 %10.0f\n", n / matrix_one);
    std::printf("    velmoran07 file > /dev/null     %10.0f\n", n / cli_one);
    if (!other.empty()) std::printf("    other velmoran07 file > /dev/null %8.0f\n", n / other_one);
    std::printf("  per row on one thread: reading %.0f ns, running %.0f ns, writing %.0f ns "
                "(%.0f bytes); velmoran07 %.0f ns, so %.0f ns in splitting, copying and the "
                "system calls\n",
                1e9 * parse / n, 1e9 * matrix_one / n, 1e9 * print / n, double(written) / (3.0 * n),
                1e9 * cli_one / n, 1e9 * (cli_one - parse - matrix_one - print) / n);
    if (!python_built) std::printf("  velmoran.cases: the Python package is not built in %s\n", py.c_str());
    if (!ok) std::printf("  velmoran07 FAILED on the rows\n");
    run_command("rm -rf " + shell_quote(dir));
    return ok ? 0 : 1;
}
