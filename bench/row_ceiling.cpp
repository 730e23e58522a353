// The machine's own ceiling for a matrix of rows: the core-only path of a
// matrix call (the matrix runner on one thread, no host) run as K separate
// processes started together on K disjoint slices of the same rows. Separate
// processes share nothing but the machine (cores, caches, memory bus, the
// kernel), so their combined throughput is what threads in one process can
// at best reach.
//
// Usage: velmoran_rowloop ROWS_FILE PROCS [slices|chunks]
//   ROWS_FILE  the rows as raw doubles, column by column (N x 15, as the
//              host stores a matrix), N taken from the file's size
//   PROCS      number of processes K (1 gives the one-process reference)
//   slices     (the default) process p runs rows N*p/K to N*(p+1)/K, each
//              slice as a matrix call of its own on one thread
//   chunks     the processes take rows in chunks of 64 from a counter in
//              shared memory, as the module's threads do: a process that the
//              machine's other load holds back takes fewer rows, so the
//              figure is not that of the slowest slice
// Prints one line: "rows N procs K wall S slowest S fastest S", where wall
// runs from the common start to the end of the slowest process and slowest
// and fastest are the processes' own times (seconds).
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <vector>

#include "protocol/call_arguments.hpp"
#include "driver/case_driver.hpp"
#include "protocol/matrix_runner.hpp"

using namespace velmoran;

namespace {

constexpr int COLUMNS = 15;

double now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + 1e-9 * t.tv_nsec;
}

[[noreturn]] void die(const char* what) {
    std::perror(what);
    std::exit(2);
}

struct Span {
    double start, end;  // CLOCK_MONOTONIC, the same clock in every process
};

// Runs the slice as one matrix call would on one thread: the outputs are
// fresh, untouched memory (as the host's uninitialised arrays), so the
// first writes fault their pages in here as they do in the module.
double run_slice(const std::vector<double>& slice, std::size_t rows, Span& span) {
    const ArgumentArray in[1] = {{true, rows, COLUMNS, slice.data()}};
    CallBuffers b;
    if (check_call_arguments(2, 1, in, b)) {
        std::fprintf(stderr, "velmoran_rowloop: the rows are not a valid matrix IN1\n");
        std::exit(2);
    }
    double* out1 = static_cast<double*>(std::malloc(rows * OUT1_SIZE * sizeof(double)));
    double* out2 = static_cast<double*>(std::malloc(rows * OUT2_SIZE * sizeof(double)));
    if (!out1 || !out2) die("malloc");
    span.start = now();
    run_matrix_cases(b, out1, out2, 1);
    span.end = now();
    const double t = span.end - span.start;
    // Keep the results observable so that nothing is dropped.
    volatile double sink = out1[rows / 2] + out2[rows / 3];
    (void)sink;
    std::free(out1);
    std::free(out2);
    return t;
}

constexpr std::size_t ROWS_PER_CHUNK = 64;

// The rows of the whole matrix taken in chunks from `next` (shared by the
// processes), each row run as the matrix runner runs it. A process writes
// its rows one after the other into outputs of its own, so that it faults
// in only the pages of its share, as a process with a slice does.
double run_chunks(const std::vector<double>& all, std::size_t N, std::atomic<std::size_t>& next,
                  Span& span) {
    const ArgumentArray in[1] = {{true, N, COLUMNS, all.data()}};
    CallBuffers b;
    if (check_call_arguments(2, 1, in, b)) {
        std::fprintf(stderr, "velmoran_rowloop: the rows are not a valid matrix IN1\n");
        std::exit(2);
    }
    double* out1 = static_cast<double*>(std::malloc(N * OUT1_SIZE * sizeof(double)));
    double* out2 = static_cast<double*>(std::malloc(N * OUT2_SIZE * sizeof(double)));
    if (!out1 || !out2) die("malloc");
    const RowInputs rows = matrix_rows(b);
    span.start = now();
    CaseOutputs out;
    std::size_t j = 0;  // rows done by this process
    double IN1[IN1_SIZE], CONC[CLASS_COUNT], BEDCHA[BED_SIZE];
    double sink = 0;
    for (;;) {
        const std::size_t first = next.fetch_add(ROWS_PER_CHUNK, std::memory_order_relaxed);
        if (first >= N) break;
        const std::size_t last = std::min(N, first + ROWS_PER_CHUNK);
        for (std::size_t r = first; r < last; ++r) {
            load_row(rows, r, IN1);
            std::memcpy(CONC, b.CONC, sizeof CONC);
            std::memcpy(BEDCHA, b.BEDCHA, sizeof BEDCHA);
            run_case(IN1, CONC, BEDCHA, b.IN2, out, nullptr);
            for (int c = 0; c < OUT1_SIZE; ++c) out1[j + N * c] = out.OUT1[c];
            for (int c = 0; c < OUT2_SIZE; ++c) out2[j + N * c] = out.OUT2[c];
            ++j;
        }
        sink += out1[j - 1];
    }
    span.end = now();
    const double t = span.end - span.start;
    volatile double keep = sink;
    (void)keep;
    std::free(out1);
    std::free(out2);
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    const bool chunks = argc == 4 && std::strcmp(argv[3], "chunks") == 0;
    if (argc < 3 || argc > 4 || (argc == 4 && !chunks && std::strcmp(argv[3], "slices") != 0)) {
        std::fprintf(stderr, "usage: velmoran_rowloop ROWS_FILE PROCS [slices|chunks]\n");
        return 2;
    }
    const int procs = std::atoi(argv[2]);
    if (procs < 1 || procs > MAX_THREADS) {
        std::fprintf(stderr, "velmoran_rowloop: PROCS must be 1 to %d\n", MAX_THREADS);
        return 2;
    }
    std::FILE* f = std::fopen(argv[1], "rb");
    if (!f) die(argv[1]);
    std::fseek(f, 0, SEEK_END);
    const long bytes = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    const std::size_t N = static_cast<std::size_t>(bytes) / (COLUMNS * sizeof(double));
    std::vector<double> all(N * COLUMNS);
    if (N == 0 || std::fread(all.data(), sizeof(double), all.size(), f) != all.size())
        die("reading the rows");
    std::fclose(f);

    // Contiguous slices of near-equal length, each a column-major matrix of
    // its own, made before the processes start.
    std::vector<std::vector<double>> slices(chunks ? 0 : procs);
    std::vector<std::size_t> lengths(procs);
    for (int p = 0; p < procs && !chunks; ++p) {
        const std::size_t first = N * p / procs, last = N * (p + 1) / procs;
        const std::size_t n = last - first;
        lengths[p] = n;
        slices[p].resize(n * COLUMNS);
        for (int c = 0; c < COLUMNS; ++c)
            std::copy(all.begin() + c * N + first, all.begin() + c * N + last,
                      slices[p].begin() + c * n);
    }
    if (!chunks) {
        all.clear();
        all.shrink_to_fit();
    }
    void* shared = mmap(nullptr, sizeof(std::atomic<std::size_t>), PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) die("mmap");
    static_assert(std::atomic<std::size_t>::is_always_lock_free, "a counter across processes");
    auto* next = new (shared) std::atomic<std::size_t>(0);

    // Each child waits on the start pipe, runs its slice and writes its
    // start, end and own time to the result pipe.
    int start_pipe[2], result_pipe[2];
    if (pipe(start_pipe) || pipe(result_pipe)) die("pipe");
    std::vector<pid_t> children;
    for (int p = 0; p < procs; ++p) {
        const pid_t pid = fork();
        if (pid < 0) die("fork");
        if (pid == 0) {
            close(start_pipe[1]);
            close(result_pipe[0]);
            char go;
            if (read(start_pipe[0], &go, 1) != 1) _exit(3);
            Span span;
            const double own = chunks ? run_chunks(all, N, *next, span)
                                      : run_slice(slices[p], lengths[p], span);
            const double r[3] = {span.start, span.end, own};
            if (write(result_pipe[1], r, sizeof r) != sizeof r) _exit(3);
            _exit(0);
        }
        children.push_back(pid);
    }
    close(start_pipe[0]);
    close(result_pipe[1]);
    usleep(200000);  // let every child reach its read
    const double start = now();
    // One write of a byte per child releases them all at once.
    std::vector<char> go(procs, 'g');
    if (write(start_pipe[1], go.data(), go.size()) != static_cast<ssize_t>(go.size()))
        die("start");
    close(start_pipe[1]);

    double last_end = start, slowest = 0, fastest = 1e300;
    for (int p = 0; p < procs; ++p) {
        double r[3];
        std::size_t got = 0;
        while (got < sizeof r) {
            const ssize_t k = read(result_pipe[0], reinterpret_cast<char*>(r) + got, sizeof r - got);
            if (k <= 0) die("a child ended without its result");
            got += static_cast<std::size_t>(k);
        }
        last_end = std::max(last_end, r[1]);
        slowest = std::max(slowest, r[2]);
        fastest = std::min(fastest, r[2]);
    }
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "velmoran_rowloop: a process failed\n");
            return 2;
        }
    }
    std::printf("rows %zu procs %d %s wall %.6f slowest %.6f fastest %.6f\n", N, procs, chunks ? "chunks" : "slices",
                last_end - start, slowest, fastest);
    return 0;
}
