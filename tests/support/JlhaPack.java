// jLHA's own encoders and decoders on raw packed streams, for the tests of
// the methods no other tool here writes (-lh1- to -lh3-, -lzs-, -lz5-):
//
//   java -cp jlha.jar JlhaPack.java pack METHOD IN OUT
//   java -cp jlha.jar JlhaPack.java unpack METHOD IN OUT ORIGINAL_SIZE
import java.io.*;
import java.nio.file.*;
import java.util.Properties;
import jp.gr.java_conf.dangan.util.lha.CompressMethod;

public class JlhaPack {
    public static void main(String[] args) throws IOException {
        String method = args[1];
        byte[] in = Files.readAllBytes(Paths.get(args[2]));
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        if (args[0].equals("pack")) {
            try (OutputStream encoder = CompressMethod.connectEncoder(out, method, new Properties())) {
                encoder.write(in);
            }
        } else {
            long size = Long.parseLong(args[4]);
            try (InputStream decoder =
                     CompressMethod.connectDecoder(new ByteArrayInputStream(in), method, new Properties(), size)) {
                decoder.transferTo(out);
            }
        }
        Files.write(Paths.get(args[3]), out.toByteArray());
    }
}
