/*
 * Times two XML parsers, XMLReader::read and pugixml, on one generated text so that their figures
 * can be compared directly. The text is built by the first benchmark that asks for it and then
 * shared read-only by both. Each benchmark parses the whole text once per iteration and reports
 * the bytes it went through, so the results show throughput as well as time.
 */
#include "core/XMLReader.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <string>

// The reader against pugixml on the same ~1 MB game-data-like document: sections of elements with several
// attributes, nested lists and CDATA texts, indented as the game data is.
namespace {

std::string MakeGameDataDocument() {
    std::string document = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<config version=\"42\">\n";
    // The size is tested only between sections, so the last section is always complete and the
    // text ends slightly above 1,000,000 bytes. Nothing here is random, so every run parses the
    // same bytes.
    for (int section = 0; document.size() < 1'000'000; ++section) {
        const std::string s = std::to_string(section);
        document += "  <section name=\"section_" + s + "\" kind=\"cars\" enabled=\"1\">\n";
        for (int car = 0; car < 8; ++car) {
            const std::string c = std::to_string(car);
            document += "    <car id=\"Car_" + s + "_" + c +
                        "\" min_acceleration=\"12.5\" max_acceleration=\"20.25\" min_speed=\"140\" max_speed=\"19" +
                        c + "\" buyCost=\"15000\" currencyBuyType=\"coins\" offset=\"0,2.5,-6." + c + "\"/>\n";
        }
        document += "    <levels>\n";
        for (int level = 0; level < 4; ++level) {
            const std::string l = std::to_string(level);
            // Adding the section number makes the values differ between sections: level 2 of
            // section 7 gets 2 * 1250 + 7 = 2507.
            document += "      <level index=\"" + l + "\" xp=\"" + std::to_string(level * 1250 + section) +
                        "\" reward=\"Coin\" quantity=\"" + std::to_string(100 + level) + "\"/>\n";
        }
        document += "    </levels>\n";
        // The bare <b> tags and the & are legal only inside CDATA; as plain text they would change
        // the structure or make the document malformed.
        document += "    <text key=\"KEY_" + s + "\"><![CDATA[Drive <b>" + s +
                    "</b> metres & collect the coins\nbefore the police catches you!]]></text>\n";
        document += "  </section>\n";
    }
    document += "</config>\n";
    return document;
}

const std::string& Document() {
    static const std::string document = MakeGameDataDocument();
    return document;
}

void BM_XMLReaderRead(benchmark::State& state) {
    // Fetched before the timed loop, so building the text is not measured.
    const std::string& document = Document();
    for (auto _ : state) {
        auto root = XOL::XML::XMLReader::read(document);
        benchmark::DoNotOptimize(root.get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(document.size()));
}
BENCHMARK(BM_XMLReaderRead)->Unit(benchmark::kMicrosecond);

void BM_PugixmlLoadBuffer(benchmark::State& state) {
    const std::string& document = Document();
    for (auto _ : state) {
        // Declared inside the loop, so setting up and freeing the tree is timed too, as it is for
        // root in the other benchmark. load_buffer parses a private copy, which leaves the shared
        // text intact for the next iteration.
        pugi::xml_document parsed;
        const pugi::xml_parse_result result = parsed.load_buffer(document.data(), document.size());
        benchmark::DoNotOptimize(result.status);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(document.size()));
}
BENCHMARK(BM_PugixmlLoadBuffer)->Unit(benchmark::kMicrosecond);

}  // namespace
