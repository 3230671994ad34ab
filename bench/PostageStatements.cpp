// Postage statements: booking 100,000 domestic letters of 20 mandants in 3 procedures into the real
// set, reading and writing a store of 2,000 statements with 10 plans of 95 divisions each, and the
// memory of booking 100,000 and 1,000,000 letters into the same 60 plans.
//
// Targets: at most 4 us per booking (us_per_booking); the store read and written at most 150 ms each
// (read_ms, write_ms, the write with its fsync), printed beside the bare reading and writing of the
// same bytes (bare_read_ms, bare_write_ms); heap growth between 100,000 and 1,000,000 bookings at
// most 2048 kB (growth_kB).
#include <benchmark/benchmark.h>

#include "GoalReporter.h"

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/DateTimeC.h"
#include "core/EventLogC.h"
#include "inserter/MaterialC.h"
#include "postage/Entgeltabrechnungen.h"
#include "postage/Mandanten.h"
#include "postage/PostageState.h"
#include "postage/Preise.h"
#include "postage/SendungsInfo.h"

namespace {

constexpr int kMandants = 20;
constexpr int kProcedures = 3;
constexpr int kBookings = 100000;

double heapBytes()
{
    return static_cast<double>(::mallinfo2().uordblks);
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Bookings
{
    std::vector<MandantC> mandants;
    std::vector<dp_SendungsInfo> shipments;
    Produkt product;
    MaterialTypsC materials;

    Bookings()
    {
        SysLog.setReportLevel(0);
        PostageState.reset();
        Produkt& standard = Preise::findOrAppend(GlPreise.Inland, StringC(u"BRIEF")).Produkte.AddNew();
        standard.Name = StringC(u"STANDARD");
        standard.Gewicht = 20;
        standard.Entgelt = DecimalFloat(StringC(u"0.95"));
        product = standard;
        for (int m = 0; m < kMandants; ++m) {
            MandantC mandant;
            mandant.MandantID = StringC("M" + std::to_string(m));
            mandant.KundenNrZahler = StringC("50123456" + std::to_string(10 + m));
            mandant.KundenNrAbsender = mandant.KundenNrZahler;
            for (int p = 0; p < kProcedures; ++p) {
                EinliefererVerfahrensNrC& entry = mandant.BriefPostVerfahrensNummern.AddNew();
                entry.Einlieferer = StringC("E" + std::to_string(p));
                entry.VerfahrensNr = StringC("0" + std::to_string(p + 1));
            }
            mandants.push_back(mandant);
        }
    }

    void book(int i)
    {
        dp_SendungsInfo shipment;
        shipment.Mandant = mandants[i % kMandants].MandantID;
        shipment.Sendungsart = StringC(u"BRIEF");
        shipment.PLZ = StringC(std::to_string(10000 + (i * 7919) % 89999));
        shipment.Einlieferungstag = StringC(u"24.05.2024");
        shipment.DVBearbeitungstag = StringC(u"24.05.2024");
        dp_SendungsFreimachungsInfo result;
        result.Sendungsart = shipment.Sendungsart;
        result.Produkt = product.Name;
        result.Gewicht = 20;
        result.Inland = 1;
        result.Einlieferer = StringC("E" + std::to_string((i / kMandants) % kProcedures));
        result.Einlieferungstag = shipment.Einlieferungstag;
        GlEntgeltabrechnungen.SendungInAbrechnungAufnehmen(shipment, result, mandants[i % kMandants], product,
                                                           materials);
    }
};

void BM_Booking(benchmark::State& state)
{
    Bookings bookings;
    for (auto _ : state) {
        GlEntgeltabrechnungen.reset();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kBookings; ++i)
            bookings.book(i);
        state.counters["us_per_booking"] = secondsSince(start) * 1e6 / kBookings;
        state.counters["statements"] = GlEntgeltabrechnungen.count();
    }
}

void BM_BookingMemory(benchmark::State& state)
{
    Bookings bookings;
    for (auto _ : state) {
        GlEntgeltabrechnungen.reset();
        for (int i = 0; i < kBookings; ++i)
            bookings.book(i);
        const double after = heapBytes();
        for (int i = kBookings; i < 10 * kBookings; ++i)
            bookings.book(i);
        state.counters["growth_kB"] = (heapBytes() - after) / 1024.0;
    }
}

// The floor beneath both figures on this machine: the same bytes written in pieces of a megabyte
// with their fsync, and read back line by line into one reused string, with no work on them.
void measureBareFile(const std::string& store, benchmark::State& state)
{
    std::string bytes;
    {
        std::ifstream in(store, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::string copy = store + ".copy";
    auto start = std::chrono::steady_clock::now();
    const int fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    for (std::size_t done = 0; fd >= 0 && done < bytes.size();) {
        const ssize_t written =
            ::write(fd, bytes.data() + done, std::min<std::size_t>(1 << 20, bytes.size() - done));
        if (written <= 0)
            break;
        done += static_cast<std::size_t>(written);
    }
    if (fd < 0 || ::fsync(fd) != 0 || ::close(fd) != 0)
        state.SkipWithError("the bare copy could not be written");
    state.counters["bare_write_ms"] = secondsSince(start) * 1e3;
    start = std::chrono::steady_clock::now();
    std::ifstream in(copy, std::ios::binary);
    std::string line;
    std::size_t lines = 0;
    while (std::getline(in, line))
        ++lines;
    state.counters["bare_read_ms"] = secondsSince(start) * 1e3;
    state.counters["store_lines"] = static_cast<double>(lines);
    std::filesystem::remove(copy);
}

// A store of 2,000 statements, each with 10 plans of 95 divisions.
void BM_StoreReadWrite(benchmark::State& state)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "brevantis-bench-XXXXXX").string();
    const std::string folder = std::string(::mkdtemp(pattern.data())) + "/";
    const StringC store(folder + "entgelt.db");
    PostageState.reset();
    for (int s = 0; s < 2000; ++s) {
        Entgeltabrechnung& statement = GlEntgeltabrechnungen.AddNew();
        statement.Nummer = s + 1;
        statement.EAID = StringC("5012345678-1001-" + std::to_string(s + 1));
        statement.Einlieferungstag = StringC(u"24.05.2024");
        statement.Mandant = StringC(u"M1");
        statement.KundenNr = StringC(u"5012345678");
        statement.VerfahrensNr = StringC(u"01");
        for (int p = 0; p < 10; ++p) {
            Versandplan& plan = statement.Versandplaene.AddNew();
            plan.Sendungsart = StringC(u"BRIEF");
            plan.Produkt = StringC(u"STANDARD");
            plan.VersandplanID = s * 10 + p + 1;
            for (int d = 0; d < 95; ++d) {
                EinteilungC& division = plan.Einteilungen.AddNew();
                division.Einteilung = d + 1;
                division.Von = d * 3 + 1;
                division.Bis = d * 3 + 3;
            }
        }
    }
    DateTimeC today;
    today.setDate(StringC(u"01.06.2024"));
    for (auto _ : state) {
        GlEntgeltabrechnungen.Geaendert = true;
        auto start = std::chrono::steady_clock::now();
        GlEntgeltabrechnungen.WriteEntgeltabrechnungen(store);
        state.counters["write_ms"] = secondsSince(start) * 1e3;
        state.counters["store_MB"] =
            static_cast<double>(std::filesystem::file_size(store.toStdUtf8String())) / 1e6;
        GlEntgeltabrechnungen.reset();
        start = std::chrono::steady_clock::now();
        GlEntgeltabrechnungen.ReadEntgeltabrechnungen(store, today);
        state.counters["read_ms"] = secondsSince(start) * 1e3;
        if (GlEntgeltabrechnungen.count() != 2000)
            state.SkipWithError("the store did not read back");
        measureBareFile(store.toStdUtf8String(), state);
    }
    std::filesystem::remove_all(folder);
}

} // namespace

BENCHMARK(BM_Booking)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BookingMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreReadWrite)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    using bench_goals::Relation;
    return bench_goals::runWithGoals(
        argc, argv,
        {
            {"BM_Booking/iterations:1", "us_per_booking", 4, "us", "time per booking"},
            {"BM_StoreReadWrite/iterations:1", "read_ms", 150, "ms", "reading the store",
             "BM_StoreReadWrite/iterations:1", "bare_read_ms"},
            {"BM_StoreReadWrite/iterations:1", "write_ms", 150, "ms", "writing the store with its fsync",
             "BM_StoreReadWrite/iterations:1", "bare_write_ms"},
            {"BM_BookingMemory/iterations:1", "growth_kB", 2048, "kB",
             "heap growth from 100,000 to 1,000,000 bookings"},
        });
}
