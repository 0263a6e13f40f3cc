// The one set of components that every screen is built from.

export { Brand, Mark } from "./Brand";
export { Button, IconButton } from "./Button";
export { type Choice, Segmented } from "./Choices";
export { ContextMenuHost, type MenuItem, openContextMenu } from "./ContextMenu";
export { ConfirmDialog, Dialog } from "./Dialog";
export { Banner, Dot, EmptyState, Marked, ProgressBar, Spinner, Tag } from "./Feedback";
export { Checkbox, Form, SearchField, SecretField, Select, TextArea, TextField } from "./Fields";
export { Card, Dock, Figures, Notices, Page, Row, Rows } from "./Layout";
export { bindTips } from "./Tips";
export { WindowedList, WindowedTable } from "./Windowed";
