import mark from "../assets/quelmor-mark.png";
import "./Brand.css";

export function Mark({ size }: { size: number }) {
  return <img src={mark} alt="" width={size} height={size} draggable={false} />;
}

/** The mark beside the wordmark, which takes the surrounding font size. */
export function Brand({ markSize }: { markSize: number }) {
  return (
    <div className="brand">
      <Mark size={markSize} />
      <span>
        Quelmor <span className="brand-ai">AI</span>
      </span>
    </div>
  );
}
