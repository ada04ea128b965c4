// horalign-sntp-bench HOST N REFERENCE_MS: N SNTP exchanges with HOST, each by a client of
// its own (a fresh client may ask at once; one client waits four seconds between requests
// to the same host), and the figures: the median and worst difference between our offset
// and the reference offset (ntpdig's, from sntp_bench.sh), our median delay, and the median
// wall time of one exchange inside the process.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "net/IdException.h"
#include "net/IdSNTP.h"

namespace {

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double NowMs() {
    static const double unit = [] {
        LARGE_INTEGER f;
        ::QueryPerformanceFrequency(&f);
        return 1000.0 / static_cast<double>(f.QuadPart);
    }();
    LARGE_INTEGER c;
    ::QueryPerformanceCounter(&c);
    return static_cast<double>(c.QuadPart) * unit;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: horalign-sntp-bench HOST N REFERENCE_OFFSET_MS\n");
        return 2;
    }
    const std::string host = argv[1];
    const int n = std::max(1, std::atoi(argv[2]));
    const double reference = std::atof(argv[3]);

    std::vector<double> errors, delays, walls;
    int unusable = 0;
    try {
        for (int i = 0; i < n; ++i) {
            net::TIdSNTP sntp;
            sntp.Host = host;
            sntp.ReceiveTimeout = 500;
            const double start = NowMs();
            const double t = sntp.GetDateTime();
            walls.push_back(NowMs() - start);
            if (t == 0) {
                ++unusable;
                continue;
            }
            errors.push_back(std::fabs(sntp.ClockOffset * 86400000.0 - reference));
            delays.push_back(sntp.RoundTripTime * 86400000.0);
        }
    } catch (const net::EIdException& e) {
        std::fprintf(stderr, "network error: %s\n", e.Message.c_str());
        return 2;
    }
    std::printf("exchanges: %d (%d without a usable reply)\n", n, unusable);
    if (!errors.empty()) {
        std::printf("offset error against the reference %+.3f ms: median %.3f ms, worst %.3f ms\n", reference,
                    Median(errors), *std::max_element(errors.begin(), errors.end()));
        std::printf("round-trip delay: median %.3f ms, worst %.3f ms\n", Median(delays),
                    *std::max_element(delays.begin(), delays.end()));
    }
    std::printf("wall time of one exchange (new client, socket opened, one datagram each way): median %.3f ms, "
                "worst %.3f ms\n",
                Median(walls), *std::max_element(walls.begin(), walls.end()));
    return errors.empty() ? 1 : 0;
}
