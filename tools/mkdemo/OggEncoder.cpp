// OggEncoder.cpp: the libvorbisenc loop: headers, analysis blocks, pages.
#include "tools/mkdemo/OggEncoder.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace {

// Turns interleaved 16-bit samples into an Ogg Vorbis stream in memory. EncodeOggVorbis sets up
// the encoder, emits the three header packets, then feeds the samples in rounds; finished blocks
// become packets, packets become pages, and AppendPage copies the pages to the output. A round
// with no samples left marks the end and drains the encoder.
constexpr int Frames = 1024;  // fed to the analysis per round

// Header and body lie apart in memory that the stream owns and reuses, so both are copied before
// the next stream call.
void AppendPage(const ogg_page& page, std::vector<uint8_t>& out) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

// out is cleared first, so refused settings leave it empty.
bool EncodeOggVorbis(const std::vector<int16_t>& interleaved, int channels, int rate, float quality,
                     std::vector<uint8_t>& out, int serial) {
    out.clear();
    if (channels <= 0 || rate <= 0) return false;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) {
        vorbis_info_clear(&info);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "mkdemo");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);

    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    // Flushing closes the header pages, because Ogg Vorbis requires audio to start on a fresh
    // page.
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) AppendPage(page, out);

    const size_t total = interleaved.size() / static_cast<size_t>(channels);
    size_t done = 0;
    bool eos = false;
    while (!eos) {
        // For 2500 frames the rounds take 1024, 1024, 452 and then 0, which announces the end;
        // empty input starts with 0.
        const size_t n = std::min<size_t>(Frames, total - done);
        if (n == 0) {
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            for (size_t f = 0; f < n; ++f) {
                for (int c = 0; c < channels; ++c) {
                    buffer[c][f] = interleaved[(done + f) * static_cast<size_t>(channels) + static_cast<size_t>(c)] / 32768.0f;
                }
            }
            vorbis_analysis_wrote(&dsp, static_cast<int>(n));
            done += n;
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (!eos && ogg_stream_pageout(&stream, &page) != 0) {
                    AppendPage(page, out);
                    if (ogg_page_eos(&page)) eos = true;
                }
            }
        }
        // Nothing left to feed and no end-of-stream page yet: the last blocks are still in the encoder.
        if (n == 0 && !eos) {
            while (ogg_stream_flush(&stream, &page) != 0) {
                AppendPage(page, out);
                if (ogg_page_eos(&page)) eos = true;
            }
            // Ends the loop even when no page carried the end mark.
            eos = true;
        }
    }

    // info is cleared last because dsp refers to it.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return true;
}
