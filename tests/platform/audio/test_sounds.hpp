// Small WAV and OGG files made in memory for the audio tests.
#pragma once

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace audio_test {

// Writes the low byte first, as RIFF requires, on a host of any byte order: 8000 is 0x1F40 and
// goes out as 40 1F. Bits above the lowest 16 are dropped.
inline void put16(std::string& out, std::uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
// Low half first, so 44100 (0xAC44) becomes 44 AC 00 00.
inline void put32(std::string& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// Nothing here is checked, so tests can ask for shapes no player would accept, such as zero
// channels. The defaults give 4000 / 8000 = 0.5 s.
struct WavShape {
    int rate = 8000;
    int frames = 4000;
    int channels = 1;
    int bits = 16;
    std::uint16_t format = 1;
    std::string extraChunk;             // put between "fmt " and "data" (id + payload, unpadded)
    std::int64_t claimedDataBytes = -1; // what the data chunk says it holds, -1 for the truth
};

// A RIFF/WAVE file of silence in the given shape.
inline std::string makeWav(const WavShape& s) {
    // Bytes per frame: 2 channels of 16 bits give 4. The division is whole, so one 4-bit channel
    // gives 0 and the file gets an empty data chunk.
    const std::uint32_t blockAlign = static_cast<std::uint32_t>(s.channels * s.bits / 8);
    const std::uint32_t dataBytes = blockAlign * static_cast<std::uint32_t>(s.frames);
    // The body begins at "WAVE" because the RIFF size counts everything after the size field
    // itself.
    std::string body = "WAVE";
    body += "fmt ";
    put32(body, 16);
    put16(body, s.format);
    put16(body, static_cast<std::uint32_t>(s.channels));
    put32(body, static_cast<std::uint32_t>(s.rate));
    put32(body, static_cast<std::uint32_t>(s.rate) * blockAlign);
    put16(body, blockAlign);
    put16(body, static_cast<std::uint32_t>(s.bits));
    if (!s.extraChunk.empty()) {
        // Needs at least the 4 characters of the id; substr throws on a shorter text.
        const std::string payload = s.extraChunk.substr(4);
        body += s.extraChunk.substr(0, 4);
        // The size leaves out the pad byte, as RIFF asks: "LISTodd" is stored as 3, though 4 bytes
        // follow.
        put32(body, static_cast<std::uint32_t>(payload.size()));
        body += payload;
        if (payload.size() % 2) body += '\0';
    }
    body += "data";
    // Only the stated size can lie. The bytes appended below and the RIFF size always match what
    // is really there.
    put32(body, s.claimedDataBytes < 0 ? dataBytes : static_cast<std::uint32_t>(s.claimedDataBytes));
    body.append(dataBytes, '\0');
    std::string file = "RIFF";
    put32(file, static_cast<std::uint32_t>(body.size()));
    return file + body;
}

inline std::string makeWav(int rate, int frames) {
    WavShape shape;
    shape.rate = rate;
    shape.frames = frames;
    return makeWav(shape);
}

// An Ogg Vorbis file of `frames` frames of a quiet tone, mono.
inline std::string makeOgg(int rate, int frames) {
    // The encoder is built in layers, each set up from the one before: info, then the analysis
    // state, then a block. They are cleared in reverse at the end, info last.
    vorbis_info info;
    vorbis_info_init(&info);
    vorbis_encode_init_vbr(&info, 1, rate, 0.1f);
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);

    std::string out;
    ogg_page page;
    // A page only points into memory owned by the stream, so its bytes are copied out before the
    // next page is asked for.
    auto writePage = [&out](const ogg_page& p) {
        out.append(reinterpret_cast<const char*>(p.header), static_cast<std::size_t>(p.header_len));
        out.append(reinterpret_cast<const char*>(p.body), static_cast<std::size_t>(p.body_len));
    };
    ogg_packet header, commentHeader, codeHeader;
    // Vorbis wants these three header packets first and in this order. The flush that follows
    // closes their page, so that audio starts on a fresh one.
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    while (ogg_stream_flush(&stream, &page)) writePage(page);

    // The whole sound is handed over in one buffer. Only channel 0 is filled, as the encoder was
    // set up for mono.
    float** buffer = vorbis_analysis_buffer(&dsp, frames);
    for (int i = 0; i < frames; ++i) buffer[0][i] = 0.1f * std::sin(static_cast<float>(i) * 0.05f);
    vorbis_analysis_wrote(&dsp, frames);
    // A count of zero marks the end of the input. Without it the encoder would keep waiting for
    // more and the last frames would not come out.
    vorbis_analysis_wrote(&dsp, 0);
    ogg_packet packet;
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
        // No packet is taken here: the block goes to the bitrate manager, which hands out finished
        // packets in the loop below.
        vorbis_analysis(&block, nullptr);
        vorbis_bitrate_addblock(&block);
        while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
            ogg_stream_packetin(&stream, &packet);
            while (ogg_stream_pageout(&stream, &page)) writePage(page);
        }
    }
    while (ogg_stream_flush(&stream, &page)) writePage(page);

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

} // namespace audio_test
